// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

#include "console.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#include "clearing.hpp"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN  // the console calls, without the rest of the Windows API
#ifndef NOMINMAX             // (MinGW's C++ library sets it already)
#define NOMINMAX             // nor the macros min and max, which std::numeric_limits needs
#endif
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

std::FILE* chosen_input = nullptr;
std::FILE* chosen_output = nullptr;

// Some terminals hand out more characters after an end of input (a typed Ctrl-D or Ctrl-Z), so
// the end is remembered here: once met, it stays met, and no read can start another round.
// `input_ran_dry` is set when a read meets the end, even right after the digits of a number;
// `end_reported` only once a read has found nothing but the end and said so, so that a last
// answer is still played out in full.
bool input_ran_dry = false;
bool end_reported = false;

// A write or a read that failed. Either ends the run at once: from then on every read reports
// the end of input, and finish_output() reports the failure.
bool output_failed = false;
bool input_failed = false;

// Where the cursor of a terminal stands, after the game's own text and the terminal's echo of
// what the player typed, so that the game's next text, and the shell's prompt after the game,
// start on a line of their own.
enum class Cursor {
    at_line_start,
    after_game_text,  // the menu's prompt, which the player answers on its line
    after_typing,     // typing that no Enter ended: the player pressed Ctrl-D
};
Cursor cursor = Cursor::at_line_start;

// Whether the output is a terminal, and whether the input is: asked once, since the answers
// cannot change while the game runs, and asking costs a system call.
std::optional<bool> output_terminal;
std::optional<bool> input_terminal;

std::FILE* input() { return chosen_input != nullptr ? chosen_input : stdin; }
std::FILE* output() { return chosen_output != nullptr ? chosen_output : stdout; }

// The white space of the C locale: what a "%d" conversion skips.
bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// In the platform block below: whether a stream is a terminal; the next character of the
// input, or EOF at its end (an input that cannot be read, an error rather than its end, ends it
// too, and the failure is kept); and the character just read, left for the next read.
bool is_terminal(std::FILE* stream);
int next_char();
void unread_char(int c);
void forget_read_ahead();  // drops what was read ahead, when the input changes

bool output_is_terminal() {
    if (!output_terminal.has_value()) {
        output_terminal = is_terminal(output());
    }
    return *output_terminal;
}

bool input_is_terminal() {
    if (!input_terminal.has_value()) {
        input_terminal = is_terminal(input());
    }
    return *input_terminal;
}

// Leaves `c` for the next read; when `c` is the end of input there is nothing to leave, and the
// end is noted instead.
void leave_unread_or_note_end(int c) {
    if (c == EOF) {
        input_ran_dry = true;
    } else {
        unread_char(c);
    }
}

int next_char_after_space() {
    int c = next_char();
    while (is_space(c)) {
        c = next_char();
    }
    return c;
}

// Writes out what is held, and keeps the failure if it could not be written.
void flush_output() {
    if (std::fflush(output()) != 0 || std::ferror(output()) != 0) {
        output_failed = true;
    }
}

// Ends the line that the player's typing left open, before the game writes on it.
void start_own_line() {
    if (cursor == Cursor::after_typing && output_is_terminal()) {
        std::fputc('\n', output());
        cursor = Cursor::at_line_start;
    }
}

// Takes note of where `text`, just written, leaves the cursor.
void note_line_end(const char* text) {
    const std::size_t length = std::strlen(text);
    if (length > 0) {
        cursor = text[length - 1] == '\n' ? Cursor::at_line_start : Cursor::after_game_text;
    }
}

void write_decimal(std::int32_t number) {
    char digits[11];  // the ten digits of the largest magnitude, and a sign
    char* first = digits + sizeof digits;
    // In 64 bits, so that the lowest number's magnitude fits.
    std::int64_t magnitude = number < 0 ? -std::int64_t{number} : number;
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) {
        *--first = '-';
    }
    std::fwrite(first, 1, static_cast<std::size_t>(digits + sizeof digits - first), output());
}

}  // namespace

void write_line(const char* text) {
    start_own_line();
    std::fputs(text, output());
    std::fputc('\n', output());
    cursor = Cursor::at_line_start;
}

void write_text(const char* text) {
    start_own_line();
    std::fputs(text, output());
    note_line_end(text);
}

// The number is written by hand in place of its mark: a text with one "%d" needs no format
// parser, and a hint is written with two plain writes around the digits.
void write_text(const char* text, std::int32_t number) {
    const char* mark = std::strstr(text, "%d");
    if (mark == nullptr) {
        write_text(text);
        return;
    }
    start_own_line();
    std::fwrite(text, 1, static_cast<std::size_t>(mark - text), output());
    write_decimal(number);
    cursor = Cursor::after_game_text;
    write_text(mark + 2);
}

ReadOutcome read_number(std::int32_t& target) {
    flush_output();  // the player sees the prompt before the game waits for the answer
    int c = input_ran_dry || output_failed ? EOF : next_char_after_space();
    if (c == EOF) {
        input_ran_dry = true;
        end_reported = true;
        return ReadOutcome::end_of_input;
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = next_char();
    }
    if (!is_digit(c)) {
        leave_unread_or_note_end(c);
        return ReadOutcome::no_number;
    }

    // Digits beyond the 32-bit range are still read, so that they are not taken as the next
    // answer, but the value stops growing once it is past every limit.
    constexpr std::int64_t past_limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (is_digit(c)) {
        if (magnitude <= past_limit) {
            magnitude = magnitude * 10 + (c - '0');
        }
        c = next_char();
    }
    leave_unread_or_note_end(c);

    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    const std::int64_t value = negative ? -magnitude : magnitude;
    target = static_cast<std::int32_t>(value < lowest ? lowest : value > highest ? highest : value);
    return ReadOutcome::number;
}

void skip_word() {
    if (input_ran_dry) {
        return;
    }
    int c = next_char();
    while (c != EOF && !is_space(c)) {
        c = next_char();
    }
    leave_unread_or_note_end(c);
}

bool input_ended() { return end_reported; }

#ifdef _WIN32

namespace {

bool is_terminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

// The C library's text mode turns the console's and pipes' CRLF into LF, and Ctrl-Z and Enter
// into the end. A console hands out a line only once the player has pressed Enter, which the
// console shows as a new line: whatever a read finds, the cursor is then at a line's start.
int next_char() {
    const int c = std::getc(input());
    if (c == EOF && std::ferror(input()) != 0) {
        input_failed = true;
    }
    if (input_is_terminal()) {
        cursor = Cursor::at_line_start;
    }
    return c;
}

void unread_char(int c) { std::ungetc(c, input()); }

void forget_read_ahead() {}  // the C library keeps it with the stream

// Standard output's console, through the console calls: its screen, or an off-screen buffer of
// it while one is open.
class StandardOutputConsole final : public WindowsConsole {
public:
    StandardOutputConsole()
        : screen_(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(output())))), in_use_(screen_) {}
    ~StandardOutputConsole() override { close_off_screen_buffer(); }
    StandardOutputConsole(const StandardOutputConsole&) = delete;
    StandardOutputConsole& operator=(const StandardOutputConsole&) = delete;

    bool get_mode(std::uint32_t& mode) override {
        DWORD found = 0;
        if (GetConsoleMode(in_use_, &found) == 0) {
            return false;
        }
        mode = found;
        return true;
    }

    bool set_mode(std::uint32_t mode) override { return SetConsoleMode(in_use_, mode) != 0; }

    void write(const char* text) override {
        if (in_use_ == screen_) {
            std::fputs(text, output());  // after what is held for the screen, not before it
            flush_output();
        } else {
            DWORD written = 0;
            WriteConsoleA(in_use_, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
        }
    }

    void move_cursor_off_top_left() override { SetConsoleCursorPosition(in_use_, COORD{1, 1}); }

    bool cursor_at_top_left() override {
        CONSOLE_SCREEN_BUFFER_INFO buffer;
        return GetConsoleScreenBufferInfo(in_use_, &buffer) != 0 &&
               buffer.dwCursorPosition.X == 0 && buffer.dwCursorPosition.Y == 0;
    }

    void fill_with_blanks() override {
        CONSOLE_SCREEN_BUFFER_INFO buffer;
        if (GetConsoleScreenBufferInfo(in_use_, &buffer) == 0) {
            return;
        }
        const COORD top_left = {0, 0};
        const DWORD cells =
            static_cast<DWORD>(buffer.dwSize.X) * static_cast<DWORD>(buffer.dwSize.Y);
        DWORD done = 0;
        FillConsoleOutputCharacterA(in_use_, ' ', cells, top_left, &done);
        FillConsoleOutputAttribute(in_use_, buffer.wAttributes, cells, top_left, &done);
        SetConsoleCursorPosition(in_use_, top_left);
    }

    bool open_off_screen_buffer() override {
        const HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (buffer == INVALID_HANDLE_VALUE) {
            return false;
        }
        in_use_ = buffer;
        return true;
    }

    void close_off_screen_buffer() override {
        if (in_use_ != screen_) {
            CloseHandle(in_use_);
            in_use_ = screen_;
        }
    }

private:
    HANDLE screen_;
    HANDLE in_use_;
};

static_assert(virtual_terminal_processing == ENABLE_VIRTUAL_TERMINAL_PROCESSING,
              "the mode bit is the console's own");

// Whether the console acts on control sequences, found out at the first clearing.
std::optional<bool> console_acts_on_sequences;

}  // namespace

// A console is emptied by the console itself, not by running "cls": that would start a command
// processor that COMSPEC and PATH choose.
void clear_screen() {
    flush_output();  // what was written before the clearing must not land after it
    StandardOutputConsole console;
    if (clear_windows_console(console, console_acts_on_sequences) !=
        WindowsClearing::not_a_console) {
        cursor = Cursor::at_line_start;
    }
}

#else

namespace {

bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

// The input, read the way the system hands it out: from a terminal, one typed line at a time,
// or what was typed before a Ctrl-D, whose echo then leaves the line open.
struct InputChunk {
    char bytes[4096];
    std::size_t next = 0;
    std::size_t end = 0;
};
InputChunk chunk;

// Reads the next chunk, waiting for one when the input was left non-blocking (by a program that
// ended without setting it back, say). False at the end of the input and on an error.
bool read_chunk() {
    const int descriptor = fileno(input());
    for (;;) {
        const ssize_t got = read(descriptor, chunk.bytes, sizeof chunk.bytes);
        if (got > 0) {
            chunk.next = 0;
            chunk.end = static_cast<std::size_t>(got);
            if (input_is_terminal()) {
                const bool line_ended = chunk.bytes[chunk.end - 1] == '\n';
                cursor = line_ended ? Cursor::at_line_start : Cursor::after_typing;
            }
            return true;
        }
        if (got == 0) {
            return false;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready = {descriptor, POLLIN, 0};
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) {
                input_failed = true;
                return false;
            }
        } else if (errno != EINTR) {
            input_failed = true;
            return false;
        }
    }
}

int next_char() {
    if (chunk.next == chunk.end && !read_chunk()) {
        return EOF;
    }
    return static_cast<unsigned char>(chunk.bytes[chunk.next++]);
}

// Only the character just read is ever left unread, so it is still in the chunk.
void unread_char(int /*c*/) { --chunk.next; }

void forget_read_ahead() { chunk = InputChunk{}; }

// Whether the terminal is one that acts on control sequences. A terminal that shows them as
// text says so with TERM=dumb (an editor's shell, an IDE's run window) or with an empty TERM or
// none at all.
std::optional<bool> terminal_sequences;

bool terminal_acts_on_sequences() {
    if (!terminal_sequences.has_value()) {
        const char* term = std::getenv("TERM");
        terminal_sequences = term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
    }
    return *terminal_sequences;
}

}  // namespace

// Writing the sequence ourselves starts no process and leaves nothing to PATH.
void clear_screen() {
    if (output_is_terminal() && terminal_acts_on_sequences()) {
        std::fputs(clear_sequence, output());
        cursor = Cursor::at_line_start;
    }
}

#endif

int finish_output() {
    // On a terminal, the game leaves the cursor at the start of a line for the shell's prompt:
    // after its own prompt, when no Enter echoed there ended it, or after the player's typing.
    if (cursor != Cursor::at_line_start && !output_failed && output_is_terminal()) {
        std::fputc('\n', output());
        cursor = Cursor::at_line_start;
    }
    flush_output();
    if (output_failed) {
        std::fputs("quindarveltoska: could not write to standard output\n", stderr);
        return EXIT_FAILURE;
    }
    if (input_failed) {
        std::fputs("quindarveltoska: could not read standard input\n", stderr);
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

void console_use_streams(std::FILE* in, std::FILE* out) {
    chosen_input = in;
    chosen_output = out;
    output_terminal.reset();
    input_terminal.reset();
    input_ran_dry = false;
    end_reported = false;
    output_failed = false;
    input_failed = false;
    cursor = Cursor::at_line_start;
    forget_read_ahead();
}
