/* The yardstick for the game's costs: the same texts, the same reads and the same flushing,
 * written the shortest way against C's stdio. It trusts its input, which the benchmark makes. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int read_answer(int *target) {
    fflush(stdout); /* as the game does: every prompt is out before a read waits */
    return scanf("%d", target) == 1;
}

int main(void) {
    int guess = 0, number = 0, tries = 0, retry = 1, menu = 0;

    puts("                         _______________\n"
         "                        |               |");
    printf("%s", "                        |QUINDARVELTOSKA|\n"
                 "                        |_______________|\n"
                 "\n"
                 "Welcome to the quindarveltoska game,the goal is so easy :\n"
                 "You have to find a randomized number between 1 and 100 in only 10 tries\n"
                 "\n"
                 "     Play        - 1\n"
                 "     Quit        - 0\n"
                 "     Your Choise - ");
    if (!read_answer(&menu) || menu != 1) {
        return 0;
    }
    srand((unsigned)time(NULL));
    while (retry == 1) {
        puts("\nWrite a number between 1 and 100\n");
        number = rand() % 100 + 1;
        tries = 0;
        do {
            if (!read_answer(&guess)) {
                return 0;
            }
            ++tries;
            if (guess != number) {
                puts(guess < number ? "The number to find is HIGHER" : "The number to find is LOWER");
                printf("Tries left: %d\n\n", 10 - tries);
            } else {
                puts("WELL DONE MATE!");
            }
        } while (guess != number && tries < 10);
        if (guess != number) {
            puts("GAME OVER !");
            printf("The number was %d \n\n", number);
        }
        puts("Wanna play again ? \n  Retry - 1\n  Quit  - 0");
        if (!read_answer(&retry)) {
            return 0;
        }
    }
    return 0;
}
