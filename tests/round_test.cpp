// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console.hpp"
#include "console_script.hpp"
#include "game.hpp"
#include "game_texts.h"

constexpr std::int64_t one_second = 1000000000;
constexpr std::int64_t some_noon = std::int64_t{1797595200} * one_second;
// What the tests' clock always reads: a quarter of a second and a few nanoseconds past a noon.
constexpr std::int64_t fixed_reading = some_noon + one_second / 4 + 123;

// What the game's main.cpp and clock.cpp give a round: its state, and a clock that the tests set.
std::int32_t N;
std::int32_t Na;
std::int32_t E;
std::int32_t C;
std::int32_t R;
std::int32_t M;
std::int64_t clock_nanoseconds() { return fixed_reading; }

namespace {

// `text` with `number` in place of its "%d", as the game writes it.
std::string with_number(const char* text, int number) {
    std::string written = text;
    return written.replace(written.find("%d"), 2, std::to_string(number));
}

std::string higher(int tries_left) {
    return text_higher + with_number(text_tries_left, tries_left);
}

std::string lower(int tries_left) { return text_lower + with_number(text_tries_left, tries_left); }

std::string game_over(int number) { return text_game_over + with_number(text_number_was, number); }

// The first number a run draws when it starts at the clock reading `nanoseconds`, through the
// platform's own generator (under Wine, the Windows C library's).
int first_draw_at(std::int64_t nanoseconds) {
    std::srand(seed_from_clock(nanoseconds));
    return std::rand() % 100 + 1;
}

// The number the run's first round drew, from the seeding that the round does once per run.
int first_number_of_the_run = 0;

// The round seeds the generator from the clock once per run. The fixture lets that happen in a
// round of its own, then reseeds with a fixed value, so that every round after it draws a number
// known in advance.
class Round : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ConsoleScript nothing_typed("");
        start_game_state();
        play_round();
        if (first_number_of_the_run == 0) {
            first_number_of_the_run = Na;
        }
    }

    void SetUp() override { start_game_state(); }

    // Reseeds so that the next round draws what `seed` draws first, and returns that number.
    static int seed_for_first_draw_of(unsigned seed) {
        std::srand(seed);
        const int drawn = std::rand() % 100 + 1;
        std::srand(seed);
        return drawn;
    }

    // Reseeds so that the next round draws a number in 2..99, which a guess can miss on both
    // sides, and returns that number.
    static int seed_for_a_number_inside_the_range() {
        for (unsigned seed = 1;; ++seed) {
            const int drawn = seed_for_first_draw_of(seed);
            if (drawn > 1 && drawn < 100) {
                return drawn;
            }
        }
    }
};

// One round, played from what is typed, both made from the number the round draws.
struct RoundCase {
    const char* name;
    std::string (*typed)(int number);
    std::string (*written)(int number);  // after the round's prompt
    std::int32_t guesses;
    bool input_ends;         // the round ends with the input, undecided
    int left_for_the_retry;  // what the next read finds after the round; 0 for the end of input
};

void PrintTo(const RoundCase& row, std::ostream* os) { *os << row.name; }

class RoundPlayed : public Round, public testing::WithParamInterface<RoundCase> {};

TEST_P(RoundPlayed, WritesEachHintAndCountsEachTry) {
    const RoundCase& c = GetParam();
    const int number = seed_for_a_number_inside_the_range();
    ConsoleScript script(c.typed(number));
    play_round();
    EXPECT_EQ(script.written(), text_round_prompt + c.written(number));
    EXPECT_EQ(Na, number);
    EXPECT_EQ(E, c.guesses);
    EXPECT_EQ(C, 10 - c.guesses);
    EXPECT_EQ(input_ended(), c.input_ends);
    std::int32_t next = 0;
    const ReadOutcome outcome = read_number(next);
    EXPECT_EQ(outcome == ReadOutcome::end_of_input ? 0 : next, c.left_for_the_retry);
}

std::string as_text(int number) { return std::to_string(number); }

INSTANTIATE_TEST_SUITE_P(
    Table, RoundPlayed,
    testing::Values(
        RoundCase{"HitAtTheFirstGuess", [](int n) { return as_text(n) + "\n"; },
                  [](int) { return std::string(text_well_done); }, 1, false, 0},
        RoundCase{"MissBelowMissAboveThenHit",
                  [](int n) { return as_text(n - 1) + " " + as_text(n + 1) + " " + as_text(n); },
                  [](int) { return higher(9) + lower(8) + text_well_done; }, 3, false, 0},
        RoundCase{"NineMissesThenAHit",
                  [](int n) {
                      std::string typed;
                      for (int guess = 1; guess <= 9; ++guess) {
                          typed += as_text(guess % 2 == 1 ? n - 1 : n + 1) + "\n";
                      }
                      return typed + as_text(n) + "\n";
                  },
                  [](int) {
                      std::string written;
                      for (int guess = 1; guess <= 9; ++guess) {
                          written += guess % 2 == 1 ? higher(10 - guess) : lower(10 - guess);
                      }
                      return written + text_well_done;
                  },
                  10, false, 0},
        // The same wrong guess uses a try each time; an eleventh answer is left for the retry.
        RoundCase{"TenMissesOfTheSameGuess",
                  [](int) { return std::string("0 0 0 0 0 0 0 0 0 0 1"); },
                  [](int n) {
                      std::string written;
                      for (int tries_left = 9; tries_left >= 0; --tries_left) {
                          written += higher(tries_left);
                      }
                      return written + game_over(n);
                  },
                  10, false, 1},
        RoundCase{"GuessesOutsideTheRange",
                  [](int) { return std::string("0\n-5\n101\n99999999999\n-99999999999\n"); },
                  [](int) { return higher(9) + higher(8) + lower(7) + lower(6) + higher(5); }, 5,
                  true, 0},
        RoundCase{"TextBetweenGuesses",
                  [](int n) { return "abc\n- x 0 zz" + as_text(n) + " 0abc " + as_text(n); },
                  [](int) { return higher(9) + higher(8) + text_well_done; }, 3, false, 0},
        RoundCase{"InputEndingMidRound", [](int) { return std::string("0\nabc"); },
                  [](int) { return higher(9); }, 1, true, 0}),
    [](const testing::TestParamInfo<RoundCase>& row) { return std::string(row.param.name); });

TEST_F(Round, ANewRoundReadsAGuessEvenIfItDrawsTheNumberJustFound) {
    const int number = seed_for_a_number_inside_the_range();
    {
        ConsoleScript script(as_text(number));
        play_round();
    }
    ASSERT_EQ(N, Na);
    E = 0;
    ASSERT_EQ(seed_for_a_number_inside_the_range(), number);
    ConsoleScript script("");
    play_round();
    EXPECT_EQ(script.written(), text_round_prompt) << "nothing was guessed, so nothing was found";
    EXPECT_EQ(E, 0);
}

TEST_F(Round, RoundsInOneRunDrawFromOneSeedingNotOnePerRound) {
    const unsigned seed = 2024;
    std::srand(seed);
    std::vector<int> expected;
    expected.reserve(200);
    for (int round = 0; round < 200; ++round) {
        expected.push_back(std::rand() % 100 + 1);
    }
    std::srand(seed);

    std::vector<int> drawn;
    drawn.reserve(200);
    for (int round = 0; round < 200; ++round) {
        ConsoleScript script("");  // each round draws, then meets the end of input at once
        play_round();
        drawn.push_back(Na);
    }
    EXPECT_EQ(drawn, expected);
    const std::set<int> different(drawn.begin(), drawn.end());
    EXPECT_GT(different.size(), 50u) << "quick rounds must not keep drawing the same number";
    EXPECT_GE(*different.begin(), 1);
    EXPECT_LE(*different.rbegin(), 100);
}

TEST_F(Round, TheRunDrawsFromItsClockReadingToTheNanosecond) {
    // A run seeded from its clock's whole seconds, or from a coarser reading, would draw what
    // one of these draws; a run started within the same second at another instant then draws
    // the same number. The reading is chosen so that each of them differs from the true one.
    const int expected = first_draw_at(fixed_reading);
    std::srand(static_cast<unsigned>(fixed_reading / one_second));
    const int from_plain_seconds = std::rand() % 100 + 1;
    for (const int coarser : {first_draw_at(fixed_reading / one_second * one_second),
                              first_draw_at(fixed_reading / 1000000 * 1000000),
                              first_draw_at(fixed_reading / 1000 * 1000), from_plain_seconds}) {
        ASSERT_NE(coarser, expected) << "the fixed reading does not tell the seedings apart";
    }
    EXPECT_EQ(first_number_of_the_run, expected);
}

TEST(Seeding, RunsStartedSecondsApartDrawNumbersWithNoStepBetweenThem) {
    // Seeded from the seconds alone, the Windows C library's first draws climb by 3 or 4 a
    // second: two steps in all. Here the steps are as many as the numbers themselves.
    std::set<int> numbers;
    std::set<int> steps;
    int previous = first_draw_at(some_noon);
    for (int second = 1; second <= 50; ++second) {
        const int number = first_draw_at(some_noon + second * one_second);
        numbers.insert(number);
        steps.insert((number - previous + 100) % 100);
        previous = number;
    }
    EXPECT_GE(numbers.size(), 25u);
    EXPECT_GE(steps.size(), 25u);
}

TEST(Seeding, RunsStartedWithinOneSecondDrawDifferentNumbers) {
    std::set<int> numbers;
    for (std::int64_t millisecond = 0; millisecond < 20; ++millisecond) {
        numbers.insert(first_draw_at(some_noon + millisecond * (one_second / 1000)));
    }
    EXPECT_GE(numbers.size(), 10u);
    EXPECT_NE(first_draw_at(some_noon), first_draw_at(some_noon + 1)) << "a nanosecond apart";
}

}  // namespace
