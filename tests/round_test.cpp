#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console.hpp"
#include "console_script.hpp"
#include "game.hpp"

// The state that main.cpp owns in the game.
std::int32_t N = 0;
std::int32_t Na = 0;
std::int32_t E = 0;
std::int32_t C = 0;
std::int32_t R = 1;
std::int32_t M = 0;

namespace {

const std::string round_prompt = "\nWrite a number between 1 and 100\n\n";

std::string higher(int tries_left) {
    return "The number to find is HIGHER\nTries left: " + std::to_string(tries_left) + "\n\n";
}

std::string lower(int tries_left) {
    return "The number to find is LOWER\nTries left: " + std::to_string(tries_left) + "\n\n";
}

std::string game_over(int number) {
    return "GAME OVER !\nThe number was " + std::to_string(number) + " \n\n";
}

// The round seeds the generator from the clock once per run. The fixture lets that happen in a
// round of its own, then reseeds with a fixed value, so that every round after it draws a number
// known in advance.
class Round : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ConsoleScript nothing_typed("");
        E = 0;
        play_round();
    }

    void SetUp() override {
        N = 0;
        E = 0;
        C = 0;
    }

    // Reseeds so that the next round draws what `seed` draws first, and returns that number.
    static int arrange_draw(unsigned seed) {
        std::srand(seed);
        const int drawn = std::rand() % 100 + 1;
        std::srand(seed);
        return drawn;
    }

    // A seed whose first draw lies in 2..99, so that the round can be missed on both sides.
    static int arrange_inner_draw() {
        for (unsigned seed = 1;; ++seed) {
            const int drawn = arrange_draw(seed);
            if (drawn > 1 && drawn < 100) {
                return drawn;
            }
        }
    }
};

TEST_F(Round, AHitAtTheFirstGuessIsGreetedAlone) {
    const int number = arrange_inner_draw();
    ConsoleScript script(std::to_string(number) + "\n");
    play_round();
    EXPECT_EQ(script.written(), round_prompt + "WELL DONE MATE!\n");
    EXPECT_EQ(Na, number);
    EXPECT_EQ(E, 1);
    EXPECT_EQ(C, 9);
    EXPECT_FALSE(input_ended());
}

TEST_F(Round, EachMissGetsAHintAndTheTriesLeft) {
    const int number = arrange_inner_draw();
    ConsoleScript script(std::to_string(number - 1) + " " + std::to_string(number + 1) + " " +
                         std::to_string(number));
    play_round();
    EXPECT_EQ(script.written(), round_prompt + higher(9) + lower(8) + "WELL DONE MATE!\n");
}

TEST_F(Round, AHitAtTheTenthGuessIsAWin) {
    const int number = arrange_inner_draw();
    std::string typed;
    std::string expected = round_prompt;
    for (int guess = 1; guess <= 9; ++guess) {
        const bool below = guess % 2 == 1;
        typed += std::to_string(below ? number - 1 : number + 1) + "\n";
        expected += below ? higher(10 - guess) : lower(10 - guess);
    }
    typed += std::to_string(number) + "\n";
    expected += "WELL DONE MATE!\n";

    ConsoleScript script(typed);
    play_round();
    EXPECT_EQ(script.written(), expected);
    EXPECT_EQ(E, 10);
    EXPECT_EQ(C, 0);
}

TEST_F(Round, TenMissesLoseAndRevealTheNumber) {
    const int number = arrange_inner_draw();
    std::string expected = round_prompt;
    for (int tries_left = 9; tries_left >= 0; --tries_left) {
        expected += higher(tries_left);
    }
    expected += game_over(number);

    // The same wrong guess, typed again and again, uses a try each time; an eleventh answer is
    // left for the retry prompt.
    ConsoleScript script("0 0 0 0 0 0 0 0 0 0 1");
    play_round();
    EXPECT_EQ(script.written(), expected);
    std::int32_t left_over = 0;
    EXPECT_EQ(read_number(left_over), ReadOutcome::number);
    EXPECT_EQ(left_over, 1);
}

TEST_F(Round, GuessesOutsideTheRangeUseATryAndGetAHint) {
    arrange_inner_draw();
    ConsoleScript script("0\n-5\n101\n99999999999\n-99999999999\n");
    play_round();
    EXPECT_EQ(script.written(),
              round_prompt + higher(9) + higher(8) + lower(7) + lower(6) + higher(5));
    EXPECT_EQ(E, 5);
}

TEST_F(Round, TextThatIsNotANumberIsPassedOverWithoutATry) {
    const int number = arrange_inner_draw();
    ConsoleScript script("abc\n- x 0 zz" + std::to_string(number) + " 0abc " +
                         std::to_string(number));
    play_round();
    EXPECT_EQ(script.written(), round_prompt + higher(9) + higher(8) + "WELL DONE MATE!\n");
    EXPECT_EQ(E, 3);
}

TEST_F(Round, TheEndOfInputLeavesTheRoundUndecided) {
    arrange_inner_draw();
    ConsoleScript script("0\nabc");
    play_round();
    EXPECT_EQ(script.written(), round_prompt + higher(9));
    EXPECT_TRUE(input_ended());
}

TEST_F(Round, ANewRoundReadsAGuessEvenIfItDrawsTheNumberJustFound) {
    const int number = arrange_inner_draw();
    {
        ConsoleScript script(std::to_string(number));
        play_round();
    }
    ASSERT_EQ(N, Na);
    E = 0;
    ASSERT_EQ(arrange_inner_draw(), number);
    ConsoleScript script("");
    play_round();
    EXPECT_EQ(script.written(), round_prompt) << "nothing was guessed, so nothing was found";
    EXPECT_EQ(E, 0);
}

TEST_F(Round, RoundsInOneRunDrawFromOneSeedingNotOnePerRound) {
    const unsigned seed = 2024;
    std::srand(seed);
    std::vector<int> expected;
    for (int round = 0; round < 200; ++round) {
        expected.push_back(std::rand() % 100 + 1);
    }
    std::srand(seed);

    std::vector<int> drawn;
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

// The first number a run draws when it starts at the clock reading `nanoseconds`, through the
// platform's own generator (under Wine, the Windows C library's).
int first_draw_at(std::int64_t nanoseconds) {
    std::srand(seed_from_clock(nanoseconds));
    return std::rand() % 100 + 1;
}

constexpr std::int64_t one_second = 1000000000;
constexpr std::int64_t some_noon = std::int64_t{1797595200} * one_second;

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
