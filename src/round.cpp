#include <cstdlib>
#include <ctime>

#include "console.hpp"
#include "game.hpp"

namespace {

constexpr std::int32_t lowest_number = 1;
constexpr std::int32_t highest_number = 100;
constexpr std::int32_t tries_per_round = 10;

// Seeded once per run, not per round: seeding from the clock in whole seconds at every round
// would make a round begun in the same second as the last draw the number just revealed.
void seed_generator_once() {
    static bool seeded = false;
    if (!seeded) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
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

void play_round() {
    write_line("\nWrite a number between 1 and 100\n");
    seed_generator_once();
    Na = std::rand() % (highest_number - lowest_number + 1) + lowest_number;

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
