// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

#include "console.hpp"
#include "game.hpp"

namespace {

constexpr std::int32_t lowest_number = 1;
constexpr std::int32_t highest_number = 100;
constexpr std::int32_t tries_per_round = 10;

// Seeded once per run, not per round: seeding from the clock at every round would make a round
// begun in the same tick as the last draw the number just revealed.
void seed_generator_once() {
    static bool seeded = false;
    if (!seeded) {
        seed_generator(seed_from_clock(clock_nanoseconds()));
        seeded = true;
    }
}

// Reads the next guess into N. Text that is not a number is passed over without using a try.
// Returns false when the input has ended.
bool read_guess() {
    for (;;) {
        switch (read_number(N)) {
        case ReadOutcome::number:
            return true;
        case ReadOutcome::no_number:
            skip_word();
            break;
        case ReadOutcome::end_of_input:
            return false;
        }
    }
}

}  // namespace

// The generator's first draw follows its seed closely (one C library's first draw climbs by
// about 3 for each second of the clock), so the clock is stirred first: splitmix64's finaliser,
// whose every output bit depends on every input bit, then folded to the 32 bits that srand takes.
unsigned seed_from_clock(std::int64_t nanoseconds) {
    auto mixed = static_cast<std::uint64_t>(nanoseconds) + 0x9e3779b97f4a7c15U;
    mixed = (mixed ^ (mixed >> 30U)) * 0xbf58476d1ce4e5b9U;
    mixed = (mixed ^ (mixed >> 27U)) * 0x94d049bb133111ebU;
    mixed ^= mixed >> 31U;
    return static_cast<unsigned>(mixed ^ (mixed >> 32U));
}

void play_round() {
    write_line("\nWrite a number between 1 and 100\n");
    seed_generator_once();
    Na = next_random() % (highest_number - lowest_number + 1) + lowest_number;

    do {
        if (!read_guess()) {
            return;  // no answer will come: the round is neither won nor lost
        }
        E += 1;
        C = tries_per_round - E;
        if (N < Na) {
            write_line("The number to find is HIGHER");
            write_text("Tries left: %d\n\n", C);
        } else if (N > Na) {
            write_line("The number to find is LOWER");
            write_text("Tries left: %d\n\n", C);
        } else {
            write_line("WELL DONE MATE!");
        }
    } while (N != Na && E < tries_per_round);

    if (N != Na) {
        write_line("GAME OVER !");
        write_text("The number was %d \n\n", Na);
    }
}
