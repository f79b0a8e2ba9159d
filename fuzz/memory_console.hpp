// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// Points the console at a fuzzer's input, and captures what is written, for one run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console.hpp"

class MemoryConsole {
public:
    // The input is a temporary file, which the console reads as it reads standard input, by
    // its descriptor; the output is captured in memory.
    MemoryConsole(const std::uint8_t* data, std::size_t size) {
        input_ = std::tmpfile();
        output_ = open_memstream(&written_, &written_size_);
        if (input_ == nullptr || output_ == nullptr || std::fwrite(data, 1, size, input_) != size ||
            std::fflush(input_) != 0) {
            std::abort();
        }
        std::rewind(input_);
        console_use_streams(input_, output_);
    }

    ~MemoryConsole() {
        console_use_streams(nullptr, nullptr);
        std::fclose(input_);
        std::fclose(output_);
        std::free(written_);
    }

    MemoryConsole(const MemoryConsole&) = delete;
    MemoryConsole& operator=(const MemoryConsole&) = delete;

    std::string written() {
        std::fflush(output_);
        return {written_, written_size_};
    }

private:
    std::FILE* input_ = nullptr;
    std::FILE* output_ = nullptr;
    char* written_ = nullptr;
    std::size_t written_size_ = 0;
};
