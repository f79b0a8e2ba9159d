# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

# cmake -DCHANGELOG=FILE -DVERSION=V -P read.cmake: reads FILE as the build does, and prints the
# Debian changelog made from it.
set(PROJECT_NAME quindarveltoska)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Changelog.cmake)
read_changelog(${CHANGELOG} ${VERSION} "Someone <someone@example.org>" date epoch debian)
message("${date} ${epoch}\n${debian}")
