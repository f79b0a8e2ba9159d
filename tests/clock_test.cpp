// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// The game's own clock, which the unit tests of the round replace with a fixed one.
#include <cstdint>
#include <ctime>

#include <gtest/gtest.h>

#include "game.hpp"

namespace {

constexpr std::int64_t one_second = 1000000000;

TEST(Clock, ReadsTheCalendarTimeFinerThanSeconds) {
    // Three readings of a clock kept in whole seconds (or milliseconds) are all whole
    // milliseconds. Of a finer clock, one reading in 10,000 is, if it counts Windows' steps of
    // 100 ns, and one in a million if it counts nanoseconds: all three are, with a chance of one
    // in 10^12 or less.
    bool finer_than_milliseconds = false;
    for (int reading = 0; reading < 3; ++reading) {
        finer_than_milliseconds =
            finer_than_milliseconds || clock_nanoseconds() % (one_second / 1000) != 0;
    }
    EXPECT_TRUE(finer_than_milliseconds);

    // The calendar time, in nanoseconds since 1970: within a second of what time() says.
    const std::int64_t before = std::time(nullptr);
    const std::int64_t read = clock_nanoseconds() / one_second;
    const std::int64_t after = std::time(nullptr);
    EXPECT_GE(read, before - 1);
    EXPECT_LE(read, after + 1);
}

}  // namespace
