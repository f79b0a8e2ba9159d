// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// The console: the only way the game talks to the player.
//
// Output is held in standard output's buffer until the game next reads or ends (or, on Windows,
// clears the console, which the console does itself), so whatever it has written is on the
// screen before it waits for the player, at the cost of one write per answer rather than one
// per message. A write found to have failed there, or a read that fails, ends the run: every
// read after it reports the end of input. A read waits for input, also on an input left
// non-blocking.
#pragma once

#include <cstdint>
#include <cstdio>

enum class ReadOutcome {
    number,        // a whole number was read into the target
    no_number,     // something other than a number stands next; it is left unread
    end_of_input,  // the input has ended, or the run cannot go on; now and for good
};

// The writes below write their text byte for byte. On a terminal, one of them that follows typing
// that the player cut off with Ctrl-D, which leaves the terminal's line open, first ends that
// line, so that the game's text starts a line of its own.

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

// Whether read_number has reported the end of input. A read that met the end right after a
// number's digits reports the number; only the read after it reports the end.
bool input_ended();

// Empties the console window and its scrollback and puts the cursor at its top left corner.
// Does nothing when standard output is not a console, or is a terminal that shows control
// sequences as text (TERM unset, empty or "dumb"), so a redirected session holds only the game's
// texts.
void clear_screen();

// Ends the run's output: on a terminal, ends the line that the game's prompt or the player's
// typing left open, so that the shell's prompt starts a line of its own; writes out what is
// still held; and returns the process's exit status: EXIT_SUCCESS when
// every write reached standard output and every read found input or its true end, otherwise
// EXIT_FAILURE, with one line on standard error.
int finish_output();

// Makes the console read and write the given streams in place of standard input and output, and
// forgets any end of input met before. For tests and fuzzing.
void console_use_streams(std::FILE* in, std::FILE* out);
