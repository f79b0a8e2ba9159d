# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

# WASI, which CMake 3.25 does not know: a Unix of static programs only, each a .wasm.
set(UNIX 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_STATIC_LIBRARY_PREFIX lib)
set(CMAKE_STATIC_LIBRARY_SUFFIX .a)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
