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
    // The streams are opened here rather than in the member list, where the output stream
    // would depend on the order in which the members are declared.
    MemoryConsole(const std::uint8_t* data, std::size_t size) {
        // fmemopen() refuses an empty buffer: an empty input is /dev/null.
        input_ = size == 0 ? std::fopen("/dev/null", "r")
                           : fmemopen(const_cast<std::uint8_t*>(data), size, "r");
        output_ = open_memstream(&written_, &written_size_);
        if (input_ == nullptr || output_ == nullptr) {
            std::abort();
        }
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
