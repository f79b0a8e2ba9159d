# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

# Run by CPack after it has written a .deb (CPACK_POST_BUILD_SCRIPTS): writes the package again
# with dpkg-deb, with an Installed-Size made from the package's files alone.
#
# CPack adds up the sizes that the builder's filesystem gives every staged entry, directories
# included (4096 bytes each on ext4, a few dozen on tmpfs), so the same sources gave a package
# of another size, and other bytes, on another filesystem. Here the size is counted as
# dpkg-gencontrol counts a package's tree: each file in KiB, rounded up, and one KiB for each
# directory, its top one included. dpkg-deb then sorts the entries by name and owns them by
# root.
#
# The extracted tree's entries carry the time of the extraction (./ and ./control among them),
# and dpkg-deb only lowers a time that is later than SOURCE_DATE_EPOCH: with an epoch ahead of
# the clock, two packages made seconds apart would differ. So every entry is given the epoch
# itself, before dpkg-deb reads the tree.

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    # The modes that Debian's policy asks for, whatever the umask of the extraction.
    execute_process(COMMAND chmod -R u+w,go-w,a+rX ${tree} COMMAND_ERROR_IS_FATAL ANY)

    file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
    set(kibibytes 1)  # the top directory
    foreach(entry IN LISTS entries)
        if(entry MATCHES "^DEBIAN(/|$)")
            continue()
        elseif(IS_DIRECTORY ${tree}/${entry} AND NOT IS_SYMLINK ${tree}/${entry})
            math(EXPR kibibytes "${kibibytes} + 1")
        else()
            file(SIZE ${tree}/${entry} bytes)
            math(EXPR kibibytes "${kibibytes} + (${bytes} + 1023) / 1024")
        endif()
    endforeach()

    file(READ ${tree}/DEBIAN/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kibibytes}\n"
        control "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}")
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        # -h: a link's own time, not its target's.
        execute_process(COMMAND find ${tree} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
            COMMAND_ERROR_IS_FATAL ANY)
    endif()

    # One thread, whose xz stream is the same on every machine; several would write another.
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --threads-max=1 --build
            ${tree} ${package}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
