# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

# cmake -DCHANGELOG=FILE -DVERSION=V [-DEXPECTED=DEBIAN] -P read.cmake: reads FILE as the build
# does, and prints the Debian changelog made from it; with EXPECTED, fails unless that changelog
# is the file DEBIAN byte for byte.
set(PROJECT_NAME quindarveltoska)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Changelog.cmake)
read_changelog(${CHANGELOG} ${VERSION} "Someone <someone@example.org>" date epoch debian)
message("${date} ${epoch}\n${debian}")
if(DEFINED EXPECTED)
    file(READ ${EXPECTED} expected)
    if(NOT debian STREQUAL expected)
        message(FATAL_ERROR "the Debian changelog made from ${CHANGELOG} is not ${EXPECTED}")
    endif()
endif()
