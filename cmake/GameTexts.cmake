# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

# The game's texts as the tests expect them, in tests/game_texts.json: each text the list of its
# lines, put end to end (the rule tests/game_texts.py states); here each line becomes one string
# literal and the compiler joins them. Every oracle reads that one file, the Python ones through
# tests/game_texts.py, the C and C++ ones through the header made here, so that no test spells a
# text out.
#
# write_game_texts_header(JSON HEADER) writes HEADER, a header for C and C++ with each text as
# `static const char text_NAME[]`. Also runs as a script, for a program built outside CMake:
#   cmake -DJSON=tests/game_texts.json -DHEADER=game_texts.h -P cmake/GameTexts.cmake
function(write_game_texts_header json header)
    file(READ ${json} document)
    string(ASCII 27 escape)
    string(JSON count LENGTH "${document}")
    math(EXPR last "${count} - 1")
    string(CONCAT content
        "/* Made by cmake/GameTexts.cmake from tests/game_texts.json: edit that, not this. */\n"
        "#ifndef QUINDARVELTOSKA_GAME_TEXTS_H\n#define QUINDARVELTOSKA_GAME_TEXTS_H\n")
    foreach(index RANGE ${last})
        string(JSON name MEMBER "${document}" ${index})
        string(JSON pieces LENGTH "${document}" ${name})
        math(EXPR last_piece "${pieces} - 1")
        string(APPEND content "\nstatic const char text_${name}[] =")
        foreach(piece RANGE ${last_piece})
            string(JSON text GET "${document}" ${name} ${piece})
            string(REPLACE "\\" "\\\\" text "${text}")
            string(REPLACE "\"" "\\\"" text "${text}")
            string(REPLACE "\n" "\\n" text "${text}")
            string(REPLACE "${escape}" "\\033" text "${text}")
            string(APPEND content "\n    \"${text}\"")
        endforeach()
        string(APPEND content ";\n")
    endforeach()
    string(APPEND content "\n#endif\n")
    file(CONFIGURE OUTPUT ${header} CONTENT "${content}" @ONLY)  # rewritten only if it changed
endfunction()

# add_game_texts(TARGET): an interface library whose users include "game_texts.h".
function(add_game_texts target)
    set(json ${PROJECT_SOURCE_DIR}/tests/game_texts.json)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${json})
    write_game_texts_header(${json} ${PROJECT_BINARY_DIR}/game_texts/game_texts.h)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_BINARY_DIR}/game_texts)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    write_game_texts_header(${JSON} ${HEADER})
endif()
