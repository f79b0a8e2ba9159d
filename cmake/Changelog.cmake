# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

# Reads CHANGELOG.md, whose format its own head describes: free text up to the first entry;
# then entries, each a heading "## VERSION (YYYY-MM-DD)" followed by items "- text", continued on
# lines indented by two blanks, with blank lines anywhere. Any other line fails, naming itself,
# rather than vanish from the Debian changelog made from it.
#
# read_changelog(PATH VERSION MAINTAINER DATE_VARIABLE EPOCH_VARIABLE DEBIAN_VARIABLE)
# checks that the newest entry is VERSION and sets, in the caller: DATE_VARIABLE to its date,
# EPOCH_VARIABLE to noon UTC of that date in seconds since 1970, and DEBIAN_VARIABLE to the
# whole file in the Debian changelog's format, every entry signed by MAINTAINER.
function(read_changelog path version maintainer date_variable epoch_variable debian_variable)
    # The lines as a list. CMake splits a list at ";", but not after "\" nor inside "[...]", so a
    # line ending in "\" or an item holding "^[" would swallow the lines after it: control
    # characters stand in for the four until each line is taken out of the list.
    file(READ ${path} text)
    string(ASCII 1 backslash)
    string(ASCII 2 semicolon)
    string(ASCII 3 open_bracket)
    string(ASCII 4 close_bracket)
    string(REPLACE "\\" "${backslash}" text "${text}")
    string(REPLACE ";" "${semicolon}" text "${text}")
    string(REPLACE "[" "${open_bracket}" text "${text}")
    string(REPLACE "]" "${close_bracket}" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(debian "")
    set(newest_date "")
    set(entry_end "")
    set(number 0)
    set(heading "^## ([0-9]+(\\.[0-9]+)*) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    foreach(line IN LISTS lines)
        string(REPLACE "${backslash}" "\\" line "${line}")
        string(REPLACE "${semicolon}" ";" line "${line}")
        string(REPLACE "${open_bracket}" "[" line "${line}")
        string(REPLACE "${close_bracket}" "]" line "${line}")
        math(EXPR number "${number} + 1")
        if(line MATCHES "${heading}")
            set(entry_version ${CMAKE_MATCH_1})
            set(entry_date ${CMAKE_MATCH_3})
            if(newest_date STREQUAL "")
                if(NOT entry_version STREQUAL version)
                    message(FATAL_ERROR
                        "${path}:${number}: the newest entry is ${entry_version}, not ${version}")
                endif()
                set(newest_date ${entry_date})
            endif()
            execute_process(COMMAND date -R -u -d "${entry_date} 12:00" OUTPUT_VARIABLE rfc_date
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            string(APPEND debian "${entry_end}"
                "${PROJECT_NAME} (${entry_version}) unstable; urgency=medium\n\n")
            set(entry_end "\n -- ${maintainer}  ${rfc_date}\n\n")
        elseif(newest_date STREQUAL "" OR line STREQUAL "")
            # the free text before the first entry, or a blank line
        elseif(line MATCHES "^- (.+)$")
            string(APPEND debian "  * ${CMAKE_MATCH_1}\n")
        elseif(line MATCHES "^  ([^ ].*)$")
            string(APPEND debian "    ${CMAKE_MATCH_1}\n")
        else()
            message(FATAL_ERROR "${path}:${number}: \"${line}\" is neither an entry's heading, "
                "an item (\"- \"), an item's next line (two blanks) nor blank")
        endif()
    endforeach()
    if(newest_date STREQUAL "")
        message(FATAL_ERROR "${path} has no entry for ${version}")
    endif()
    string(APPEND debian "${entry_end}")
    string(STRIP "${debian}" debian)
    execute_process(COMMAND date -u -d "${newest_date} 12:00" +%s OUTPUT_VARIABLE epoch
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${date_variable} ${newest_date} PARENT_SCOPE)
    set(${epoch_variable} ${epoch} PARENT_SCOPE)
    set(${debian_variable} "${debian}\n" PARENT_SCOPE)
endfunction()
