# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

# drop_compiler_idents(TARGET): links the Windows program TARGET without the strings, such as
# "GCC: (GNU) 12-posix", that every object of MinGW's compilers carries in .rdata$zzz. GNU ld
# has no option for it, so the program is linked with the linker's own default script, as
# `ld --verbose` prints it, with one rule put first: those sections are discarded.
function(drop_compiler_idents target)
    execute_process(COMMAND ${CMAKE_LINKER} --verbose OUTPUT_VARIABLE verbose
        COMMAND_ERROR_IS_FATAL ANY)
    set(rule "==================================================")
    string(FIND "${verbose}" "${rule}\n" start)
    string(FIND "${verbose}" "\n${rule}" end REVERSE)
    if(start EQUAL -1 OR end LESS_EQUAL start)
        message(FATAL_ERROR "${CMAKE_LINKER} --verbose printed no default linker script")
    endif()
    string(LENGTH "${rule}\n" skip)
    math(EXPR start "${start} + ${skip}")
    math(EXPR length "${end} - ${start} + 1")
    string(SUBSTRING "${verbose}" ${start} ${length} script)
    string(REPLACE "SECTIONS\n{\n" "SECTIONS\n{\n  /DISCARD/ : { *(.rdata$zzz) }\n" script
        "${script}")
    if(NOT script MATCHES "/DISCARD/ : { \\*\\(\\.rdata\\$zzz\\) }")
        message(FATAL_ERROR "the default linker script of ${CMAKE_LINKER} has no SECTIONS")
    endif()
    set(path ${CMAKE_CURRENT_BINARY_DIR}/${target}-without-idents.ld)
    file(CONFIGURE OUTPUT ${path} CONTENT "${script}" @ONLY)
    target_link_options(${target} PRIVATE LINKER:-T,${path})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${path})
endfunction()
