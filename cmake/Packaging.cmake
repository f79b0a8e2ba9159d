# Installation and packages: on Linux the program goes where Debian puts console games, with its
# manual in section 6, and CPack makes a .deb; on Windows CPack makes a zip of the program.

include(GNUInstallDirs)

set(QUINDARVELTOSKA_MAINTAINER "The quindarveltoska developers <quindarveltoska@example.org>")

# CHANGELOG.md is the one record of releases: its newest entry must be this version, and gives
# the release date for the manual and the entries of the Debian changelog.
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)
read_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION} "${QUINDARVELTOSKA_MAINTAINER}"
    QUINDARVELTOSKA_RELEASE_DATE QUINDARVELTOSKA_RELEASE_EPOCH debian_changelog)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/changelog "${debian_changelog}")

configure_file(${PROJECT_SOURCE_DIR}/packaging/quindarveltoska.6.in
    ${CMAKE_CURRENT_BINARY_DIR}/quindarveltoska.6 @ONLY)

# Debian wants both compressed the reproducible way: the best compression, and no name or time
# stamp in the header.
foreach(document quindarveltoska.6 changelog)
    add_custom_command(OUTPUT ${document}.gz
        COMMAND gzip -9 -n -c ${document} > ${document}.gz
        DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${document}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endforeach()
add_custom_target(documents ALL DEPENDS quindarveltoska.6.gz changelog.gz)

if(WIN32)
    # The zip unpacks into a folder of its own, with a read-me for players in Windows' line ends.
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
        ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
    install(TARGETS quindarveltoska RUNTIME DESTINATION .)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt LICENSE DESTINATION .)
else()
    set(QUINDARVELTOSKA_GAMES_DIR games CACHE STRING "Where the program goes, under the prefix")
    install(TARGETS quindarveltoska RUNTIME DESTINATION ${QUINDARVELTOSKA_GAMES_DIR})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quindarveltoska.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
    # What only a Debian package has: its changelog in Debian's format, and lintian's overrides.
    # A plain install leaves them out; the .deb asks for them by name.
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${PROJECT_NAME}
        COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The quindarveltoska developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number-guessing game for the text console")
set(CPACK_PACKAGE_DESCRIPTION
    "quindarveltoska draws a whole number from 1 to 100 and gives you ten tries
to find it. After each miss it tells you whether the number is higher or lower
than your guess and how many tries are left, and after every round it asks
whether to play again. It runs in any terminal and reads nothing but the
numbers you type.")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# `package_source`, for a quick look; the release's source tarball is made by the dist workflow,
# from the tracked files only.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "^${PROJECT_SOURCE_DIR}/\\\\.git/" "^${PROJECT_SOURCE_DIR}/build/")

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    # The program is stripped when it is linked (see CMakeLists.txt): a strip here would stamp
    # it with the time of packing.
    set(CPACK_STRIP_FILES OFF)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_STRIP_FILES ON)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL Unspecified debian)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUINDARVELTOSKA_MAINTAINER})
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
