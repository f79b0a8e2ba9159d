// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

#include <cstdlib>

#include "game.hpp"

// The C library's own generator. In a file of its own, like the clock, so that the tests can give
// a round the values it draws in its place.
void seed_generator(unsigned seed) { std::srand(seed); }

int next_random() { return std::rand(); }
