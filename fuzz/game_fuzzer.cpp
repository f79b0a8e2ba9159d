// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// Plays a whole run of the game on an arbitrary input, and checks that the run ends, succeeds, and
// writes nothing but the game's own texts, in an order the game can write them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console.hpp"
#include "console_script.hpp"
#include "game.hpp"
#include "game_texts.h"

int quindarveltoska_main();  // main.cpp's main, renamed by the build of this fuzzer

namespace {

// Reads the text `expected` at `pos` of `out`, moving past it.
bool take(const std::string& out, std::size_t& pos, const char* expected) {
    const std::size_t length = std::strlen(expected);
    if (out.compare(pos, length, expected) != 0) {
        return false;
    }
    pos += length;
    return true;
}

// Reads `text` with a number from `lowest` to `highest`, in plain decimal, in place of its "%d".
bool take_with_number(const std::string& out, std::size_t& pos, const char* text, int lowest,
                      int highest) {
    const std::string with_mark = text;
    const std::size_t mark = with_mark.find("%d");
    if (!take(out, pos, with_mark.substr(0, mark).c_str())) {
        return false;
    }
    int value = 0;
    const std::size_t start = pos;
    while (pos < out.size() && out[pos] >= '0' && out[pos] <= '9' && pos - start < 4) {
        value = value * 10 + (out[pos] - '0');
        ++pos;
    }
    const bool plain = pos - start == 1 || (pos > start && out[start] != '0');
    return plain && value >= lowest && value <= highest &&
           take(out, pos, with_mark.substr(mark + 2).c_str());
}

// One round as the game writes it: the prompt, then for each guess a hint with the tries left,
// counting down from 9, until a hit or until ten misses and the number revealed. The output may
// stop after any guess, where the input ended.
bool take_round(const std::string& out, std::size_t& pos, bool& finished) {
    finished = false;
    if (!take(out, pos, text_round_prompt)) {
        return false;
    }
    for (int tries_left = 9; tries_left >= 0; --tries_left) {
        if (pos == out.size()) {
            return true;  // the input ended
        }
        if (take(out, pos, text_well_done)) {
            finished = true;
            return true;
        }
        if (!take(out, pos, text_higher) && !take(out, pos, text_lower)) {
            return false;
        }
        if (!take_with_number(out, pos, text_tries_left, tries_left, tries_left)) {
            return false;
        }
    }
    if (pos == out.size()) {
        return false;  // ten misses are always followed by the game-over text
    }
    finished =
        take(out, pos, text_game_over) && take_with_number(out, pos, text_number_was, 1, 100);
    return finished;
}

bool only_game_texts(const std::string& out) {
    std::size_t pos = 0;
    if (!take(out, pos, text_banner)) {
        return false;
    }
    while (pos < out.size()) {
        bool finished = false;
        if (!take_round(out, pos, finished)) {
            return false;
        }
        if (!finished) {
            return pos == out.size();
        }
        if (!take(out, pos, text_retry_prompt)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The round seeds the generator from the clock once per run; a round played here, before any
// input, takes that seeding, so that each input can then be replayed from a fixed seed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const ConsoleScript console("");
    play_round();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ConsoleScript console(std::string(reinterpret_cast<const char*>(data), size));
    start_game_state();
    seed_generator(1);
    if (quindarveltoska_main() != EXIT_SUCCESS || !only_game_texts(console.written())) {
        std::abort();
    }
    return 0;
}
