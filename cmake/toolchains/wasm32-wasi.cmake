# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

# WebAssembly for WASI, with Debian's clang 14 and its WASI C and C++ libraries (wasi-libc,
# libc++-14-dev-wasm32, libclang-rt-14-dev-wasm32), which live under /usr.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# CMake has no platform file for WASI: the project's own is cmake/Platform/WASI.cmake.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/..)

set(triple wasm32-wasi)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_SYSROOT /usr)
include(${CMAKE_CURRENT_LIST_DIR}/NoHostFlags.cmake)
# With /usr as the root, clang would also search the host's own headers (/usr/include) after
# WASI's; only WASI's C++ and C headers are searched, and clang's own.
set(wasi_includes
    "-nostdlibinc -isystem /usr/include/${triple}/c++/v1 -isystem /usr/include/${triple}")
set(CMAKE_C_FLAGS_INIT "${wasi_includes}")
set(CMAKE_CXX_FLAGS_INIT "${wasi_includes}")
# The link is given the compile flags too, which name headers that it has no use for.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wno-unused-command-line-argument")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The compiler's checks link a test program, which a static library of WASI needs no more than.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
