// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// console_mode_probe PROGRAM [ARGUMENT...]: runs PROGRAM in this console, waits for it, and then
// says whether the console's output mode is still what it was before, for the program started
// after it. Exits with PROGRAM's status.
#include <process.h>
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: console_mode_probe PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD before = 0;
    DWORD after = 0;
    if (GetConsoleMode(console, &before) == 0) {
        std::fputs("console_mode_probe: standard output is not a console\n", stderr);
        return 2;
    }
    const intptr_t status = _spawnv(_P_WAIT, argv[1], argv + 1);
    GetConsoleMode(console, &after);
    std::printf("console mode before 0x%lx, after 0x%lx\n", before, after);
    return static_cast<int>(status);
}
