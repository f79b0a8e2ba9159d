# SPDX-FileCopyrightText: 2026 The quindarveltoska developers
# SPDX-License-Identifier: MIT

# CMake starts every compiler's flags from CFLAGS, CXXFLAGS, CPPFLAGS and LDFLAGS, which a
# builder exports for the host (dpkg-buildflags does): another processor's or system's compiler
# and linker may not even take them (MinGW's ld has no -z). A cross toolchain starts from none.
foreach(variable CFLAGS CXXFLAGS CPPFLAGS LDFLAGS RCFLAGS)
    unset(ENV{${variable}})
endforeach()
