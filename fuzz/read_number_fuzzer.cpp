// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// Reads an arbitrary input to its end the way a round does (a number, or text passed over), and
// checks every read against a plain model of the same rules worked out on the bytes themselves.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "console.hpp"
#include "console_script.hpp"

namespace {

bool is_space(std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

struct Expected {
    ReadOutcome outcome;
    std::int32_t value;
};

// The next read as the rules have it, from `pos`, which it moves past what the read takes and,
// for text, past what skip_word discards.
Expected model_next_read(const std::uint8_t* data, std::size_t size, std::size_t& pos) {
    while (pos < size && is_space(data[pos])) {
        ++pos;
    }
    if (pos == size) {
        return {ReadOutcome::end_of_input, 0};
    }
    const bool negative = data[pos] == '-';
    if (data[pos] == '-' || data[pos] == '+') {
        ++pos;
    }
    if (pos == size || !is_digit(data[pos])) {
        while (pos < size && !is_space(data[pos])) {
            ++pos;
        }
        return {ReadOutcome::no_number, 0};
    }
    // Ten significant digits or fewer fit in 64 bits; more are past every 32-bit limit.
    while (pos < size && data[pos] == '0') {
        ++pos;
    }
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    for (; pos < size && is_digit(data[pos]); ++pos, ++digits) {
        if (digits < 11) {
            magnitude = magnitude * 10 + (data[pos] - '0');
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (digits > 10 || value > std::numeric_limits<std::int32_t>::max()) {
        return {ReadOutcome::number, negative ? std::numeric_limits<std::int32_t>::min()
                                              : std::numeric_limits<std::int32_t>::max()};
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return {ReadOutcome::number, std::numeric_limits<std::int32_t>::min()};
    }
    return {ReadOutcome::number, static_cast<std::int32_t>(value)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ConsoleScript console(std::string(reinterpret_cast<const char*>(data), size));
    std::size_t pos = 0;
    for (std::size_t reads = 0;; ++reads) {
        if (reads > size) {
            std::abort();  // every read but the last takes a byte at least
        }
        constexpr std::int32_t untouched = 0x5eed;
        std::int32_t value = untouched;
        const ReadOutcome outcome = read_number(value);
        const Expected expected = model_next_read(data, size, pos);
        if (outcome != expected.outcome) {
            std::abort();
        }
        if (outcome == ReadOutcome::end_of_input) {
            break;
        }
        if (outcome == ReadOutcome::number ? value != expected.value : value != untouched) {
            std::abort();
        }
        if (outcome == ReadOutcome::no_number) {
            skip_word();
        }
    }
    if (!input_ended() || !console.written().empty()) {
        std::abort();
    }
    return 0;
}
