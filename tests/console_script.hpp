// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// Points the console at a scripted input and a captured output for the length of a test.
#pragma once

#include <cstdio>
#include <string>

class ConsoleScript {
public:
    explicit ConsoleScript(const std::string& typed);
    ~ConsoleScript();
    ConsoleScript(const ConsoleScript&) = delete;
    ConsoleScript& operator=(const ConsoleScript&) = delete;

    // Everything the console has written so far.
    std::string written() const;

private:
    // Temporary files rather than memory streams: they are what every platform's C library has.
    std::FILE* input_;
    std::FILE* output_;
};
