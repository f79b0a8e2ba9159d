// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// Points the console at a scripted input and a captured output for the length of a test or of
// one fuzzer's run.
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
    // Temporary files, which the console reads and writes by their descriptors as it does
    // standard input and output.
    std::FILE* input_;
    std::FILE* output_;
};
