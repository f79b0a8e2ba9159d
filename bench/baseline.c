/* SPDX-FileCopyrightText: 2026 The quindarveltoska developers
 * SPDX-License-Identifier: MIT */

/* The yardstick for the game's costs: the same texts, the same reads and the same flushing,
 * written the shortest way against C's stdio. It trusts its input, which the benchmark makes.
 * Its texts are the tests' copy (game_texts.h, made from tests/game_texts.json by bench/run). */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "game_texts.h"

static int read_answer(int* target) {
    fflush(stdout); /* as the game does: every prompt is out before a read waits */
    return scanf("%d", target) == 1;
}

int main(void) {
    int guess = 0, number = 0, tries = 0, retry = 1, menu = 0;

    fputs(text_banner, stdout);
    if (!read_answer(&menu) || menu != 1) {
        return 0;
    }
    srand((unsigned)time(NULL));
    while (retry == 1) {
        fputs(text_round_prompt, stdout);
        number = rand() % 100 + 1;
        tries = 0;
        do {
            if (!read_answer(&guess)) {
                return 0;
            }
            ++tries;
            if (guess != number) {
                fputs(guess < number ? text_higher : text_lower, stdout);
                printf(text_tries_left, 10 - tries);
            } else {
                fputs(text_well_done, stdout);
            }
        } while (guess != number && tries < 10);
        if (guess != number) {
            fputs(text_game_over, stdout);
            printf(text_number_was, number);
        }
        fputs(text_retry_prompt, stdout);
        if (!read_answer(&retry)) {
            return 0;
        }
    }
    return 0;
}
