// The console: the only way the game talks to the player.
//
// Output is held in standard output's buffer until the game next reads, clears the window or
// ends, so whatever it has written is on the screen before it waits for the player, at the cost
// of one write per answer rather than one per message. A write found to have failed there, or a
// read that fails, ends the run: every read after it reports the end of input.
#pragma once

#include <cstdint>
#include <cstdio>

enum class ReadOutcome {
    number,        // a whole number was read into the target
    no_number,     // something other than a number stands next; it is left unread
    end_of_input,  // the input has ended, or the run cannot go on; now and for good
};

// Writes `text`, then a newline.
void write_line(const char* text);

// Writes `text` as it stands, without adding a newline.
void write_text(const char* text);

// Writes `text` with `number` in decimal in place of its first "%d".
void write_text(const char* text, std::int32_t number);

// Skips white space, then reads an optional sign and decimal digits into `target`, leaving the
// first character after them unread. A number beyond 32 bits saturates at the nearest limit.
// Unless a number was read, `target` keeps its value.
ReadOutcome read_number(std::int32_t& target);

// Discards the text up to the next white space, so that text read_number could not take is not
// met again by the next read.
void skip_word();

// Whether a read has met the end of the input.
bool input_ended();

// Empties the console window and its scrollback and puts the cursor at its top left corner.
// Does nothing when standard output is not a console, or is a terminal that shows control
// sequences as text (TERM unset or "dumb"), so a redirected session holds only the game's texts.
void clear_screen();

// Ends the run's output: on a terminal, ends the line of a prompt that the end of input left
// open; writes out what is still held; and returns the process's exit status: EXIT_SUCCESS when
// every write reached standard output and every read found input or its true end, otherwise
// EXIT_FAILURE, with one line on standard error.
int finish_output();

// Makes the console read and write the given streams in place of standard input and output, and
// forgets any end of input met before. For tests and fuzzing.
void console_use_streams(std::FILE* in, std::FILE* out);
