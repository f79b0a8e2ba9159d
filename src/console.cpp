// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

#include "console.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN  // the console calls, without the rest of the Windows API
#ifndef NOMINMAX             // (MinGW's C++ library sets it already)
#define NOMINMAX             // nor the macros min and max, which std::numeric_limits needs
#endif
#include <io.h>
#include <windows.h>

#include "windows_clearing.hpp"
#else
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// Where the cursor of a terminal stands, after the game's own text and the terminal's echo of
// what the player typed, so that the game's next text, and the shell's prompt after the game,
// start on a line of their own.
enum class Cursor {
    at_line_start,
    after_game_text,  // the menu's prompt, which the player answers on its line
    after_typing,     // typing that no Enter ended: the player pressed Ctrl-D
};

// The descriptors the console reads and writes: standard input and output, or a test's.
struct Files {
    int input = 0;
    int output = 1;
};
Files files;

// Everything the console knows of the run, in one place, so that a test starts afresh with one
// assignment. All of it starts as zero bytes, so that its buffers take no room in the program's
// file (a member that started otherwise would put the whole of it in the initialised data).
struct ConsoleState {
    // The input as the system hands it out: from a terminal, one typed line at a time, or what
    // was typed before a Ctrl-D.
    char read_ahead[4096] = {};
    std::size_t next = 0;
    std::size_t end = 0;

    // The game's text, held until a read must wait for more input than the read-ahead holds,
    // a clearing goes through the console's own calls, the run ends or the holder is full, so
    // that all that answers one line of input reaches the terminal as one write.
    char held[4096] = {};
    std::size_t held_size = 0;

    // Some terminals hand out more characters after an end of input (a typed Ctrl-D or
    // Ctrl-Z), so the end is remembered: once met, it stays met, and no read can start another
    // round. `input_ran_dry` is set when a read meets the end, even right after the digits of a
    // number; `end_reported` only once a read has found nothing but the end and said so, so
    // that a last answer is still played out in full.
    bool input_ran_dry = false;
    bool end_reported = false;

    // A write or a read that failed. Either ends the run at once: from then on every read
    // reports the end of input, and finish_output() reports the failure.
    bool output_failed = false;
    bool input_failed = false;

    Cursor cursor = Cursor::at_line_start;

    // Asked once, since the answers cannot change while the game runs and asking costs a
    // system call: whether the input and the output are a terminal (a console), and whether
    // the output acts on control sequences.
    std::optional<bool> input_terminal;
    std::optional<bool> output_terminal;
    std::optional<bool> output_acts_on_sequences;
};
ConsoleState state;

// What next_char() gives at the end of the input: no character's value.
constexpr int end_of_text = -1;

// What emptying a terminal's window did, or asks the console to do.
struct Clearing {
    const char* text_to_hold;  // to go out with the text after it; "" when there is none
    bool emptied;              // the cursor is (or, once the text is out, will be) at the top left
    std::optional<bool> acts_on_sequences;  // what was found out, for the next clearing
};

// The platform's part, in the blocks at the end of this file: calls that take and return values
// and touch none of the console's state, which only the code between here and there does.
namespace platform {

bool is_terminal(int descriptor);

// Reads what the input hands out next into `bytes`: the count, 0 at its end, or -1 when it
// cannot be read. Waits for input that is not there yet.
long read_some(int descriptor, char* bytes, std::size_t size);

// Writes all of `bytes`, waiting for an output that cannot take them at once. False on failure.
bool write_all(int descriptor, const char* bytes, std::size_t size);

// Where the terminal's echo of what a read found, the `got` bytes of `read` (0 at the end, -1 on
// a failure), leaves a cursor that stood at `before`.
Cursor cursor_after_echo(Cursor before, const char* read, long got);

// Whether the platform empties a window through calls of its own, which must not overtake what
// the game has written before: that is written out first.
extern const bool clears_through_calls;

// Empties the window of the terminal `output`, or says what text will; `acts_on_sequences` is
// what an earlier clearing found out, if any.
Clearing clear_window(int output, std::optional<bool> acts_on_sequences);

}  // namespace platform

bool output_is_terminal() {
    if (!state.output_terminal.has_value()) {
        state.output_terminal = platform::is_terminal(files.output);
    }
    return *state.output_terminal;
}

bool input_is_terminal() {
    if (!state.input_terminal.has_value()) {
        state.input_terminal = platform::is_terminal(files.input);
    }
    return *state.input_terminal;
}

// Writes out what is held, and keeps the failure if it could not be written.
void flush_output() {
    if (state.held_size > 0 && !state.output_failed &&
        !platform::write_all(files.output, state.held, state.held_size)) {
        state.output_failed = true;
    }
    state.held_size = 0;
}

// Adds to what is held; a text longer than the room left is written out a full buffer at a time.
void hold(const char* bytes, std::size_t size) {
    while (size > 0) {
        if (state.held_size == sizeof state.held) {
            flush_output();
        }
        const std::size_t room = sizeof state.held - state.held_size;
        const std::size_t taken = size < room ? size : room;
        std::memcpy(state.held + state.held_size, bytes, taken);
        state.held_size += taken;
        bytes += taken;
        size -= taken;
    }
}

void hold(const char* text) { hold(text, std::strlen(text)); }

// The next character of the input, or end_of_text at its end; an input that cannot be read ends it
// too, and the failure is kept.
int next_char() {
    if (state.next == state.end) {
        // This read may wait for the player, who must first see everything written so far. Only
        // here: the answers still in the read-ahead are played out before it, so that all that
        // answers one line of input, however many answers it holds, goes out in one write.
        flush_output();
        if (state.output_failed) {
            return end_of_text;  // the write failed, which ends the run: nothing more is read
        }
        const long got =
            platform::read_some(files.input, state.read_ahead, sizeof state.read_ahead);
        if (input_is_terminal()) {
            state.cursor = platform::cursor_after_echo(state.cursor, state.read_ahead, got);
        }
        if (got <= 0) {
            state.input_failed = state.input_failed || got < 0;
            return end_of_text;
        }
        state.next = 0;
        state.end = static_cast<std::size_t>(got);
    }
    return static_cast<unsigned char>(state.read_ahead[state.next++]);
}

// Leaves the character just read for the next read; when it is the end of input there is
// nothing to leave, and the end is noted instead. Only the character just read is ever left,
// so it is still in the read-ahead.
void leave_unread_or_note_end(int c) {
    if (c == end_of_text) {
        state.input_ran_dry = true;
    } else {
        --state.next;
    }
}

// The white space of the C locale: what a "%d" conversion skips.
bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int next_char_after_space() {
    int c = next_char();
    while (is_space(c)) {
        c = next_char();
    }
    return c;
}

// Ends the line that the player's typing left open, before the game writes on it.
void start_own_line() {
    if (state.cursor == Cursor::after_typing && output_is_terminal()) {
        hold("\n");
        state.cursor = Cursor::at_line_start;
    }
}

// Takes note of where `text`, just written, leaves the cursor.
void note_line_end(const char* text) {
    const std::size_t length = std::strlen(text);
    if (length > 0) {
        state.cursor = text[length - 1] == '\n' ? Cursor::at_line_start : Cursor::after_game_text;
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
    hold(first, static_cast<std::size_t>(digits + sizeof digits - first));
}

}  // namespace

void write_line(const char* text) {
    start_own_line();
    hold(text);
    hold("\n");
    state.cursor = Cursor::at_line_start;
}

void write_text(const char* text) {
    start_own_line();
    hold(text);
    note_line_end(text);
}

// The number is written by hand in place of its mark: a text with one "%d" needs no format
// parser.
void write_text(const char* text, std::int32_t number) {
    const char* mark = std::strstr(text, "%d");
    if (mark == nullptr) {
        write_text(text);
        return;
    }
    start_own_line();
    hold(text, static_cast<std::size_t>(mark - text));
    write_decimal(number);
    state.cursor = Cursor::after_game_text;
    write_text(mark + 2);
}

ReadOutcome read_number(std::int32_t& target) {
    int c = state.input_ran_dry || state.output_failed ? end_of_text : next_char_after_space();
    if (c == end_of_text) {
        state.input_ran_dry = true;
        state.end_reported = true;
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
    if (state.input_ran_dry) {
        return;
    }
    int c = next_char();
    while (c != end_of_text && !is_space(c)) {
        c = next_char();
    }
    leave_unread_or_note_end(c);
}

bool input_ended() { return state.end_reported; }

int finish_output() {
    // On a terminal, the game leaves the cursor at the start of a line for the shell's prompt:
    // after its own prompt, when no Enter echoed there ended it, or after the player's typing.
    if (state.cursor != Cursor::at_line_start && !state.output_failed && output_is_terminal()) {
        hold("\n");
        state.cursor = Cursor::at_line_start;
    }
    flush_output();
    const char* failure = state.output_failed
                              ? "quindarveltoska: could not write to standard output\n"
                          : state.input_failed ? "quindarveltoska: could not read standard input\n"
                                               : nullptr;
    if (failure == nullptr) {
        return EXIT_SUCCESS;
    }
    platform::write_all(2, failure, std::strlen(failure));
    return EXIT_FAILURE;
}

void clear_screen() {
    if (!output_is_terminal()) {
        return;
    }
    if (platform::clears_through_calls) {
        flush_output();  // what was written before the clearing must not land after it
    }
    const Clearing clearing = platform::clear_window(files.output, state.output_acts_on_sequences);
    state.output_acts_on_sequences = clearing.acts_on_sequences;
    hold(clearing.text_to_hold);
    if (clearing.emptied) {
        state.cursor = Cursor::at_line_start;
    }
}

void console_write_out() { flush_output(); }

void console_use_files(int input, int output) {
    files = Files{input >= 0 ? input : 0, output >= 0 ? output : 1};
    state = ConsoleState{};
}

#ifdef _WIN32

namespace {
namespace platform {

// The C library hands out a descriptor's handle as a number.
HANDLE handle_of(int descriptor) {
    return reinterpret_cast<HANDLE>(  // NOLINT(performance-no-int-to-ptr)
        _get_osfhandle(descriptor));
}

// A console, and nothing else: the C library's _isatty is true for every character device, NUL
// and the serial ports among them.
bool is_terminal(int descriptor) {
    DWORD mode = 0;
    return GetConsoleMode(handle_of(descriptor), &mode) != 0;
}

// The C library's text mode turns the console's and pipes' CRLF into LF, and Ctrl-Z into the
// end. A Windows program never meets an input that would not wait.
long read_some(int descriptor, char* bytes, std::size_t size) {
    return _read(descriptor, bytes, static_cast<unsigned>(size));
}

// In text mode, each LF is written as CRLF.
bool write_all(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const int written = _write(descriptor, bytes, static_cast<unsigned>(size));
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A console hands out a line only once the player has pressed Enter, which the console shows as
// a new line: whatever a read finds, the end of input (Ctrl-Z) included, the cursor is then at
// a line's start.
Cursor cursor_after_echo(Cursor before, const char* /*read*/, long got) {
    return got >= 0 ? Cursor::at_line_start : before;
}

// A console's window, through the console calls: its screen, or an off-screen buffer of
// it while one is open. Both are written the same way, so that what a console that acts on
// sequences is sent is what every test sends.
class ConsoleWindow final : public WindowsConsole {
public:
    explicit ConsoleWindow(HANDLE screen) : screen_(screen), in_use_(screen) {}
    ~ConsoleWindow() override { close_off_screen_buffer(); }
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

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
        DWORD written = 0;
        WriteConsoleA(in_use_, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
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
        HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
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

// A console is emptied by the console itself, not by running "cls": that would start a command
// processor that COMSPEC and PATH choose.
extern const bool clears_through_calls = true;

Clearing clear_window(int output, std::optional<bool> acts_on_sequences) {
    ConsoleWindow console(handle_of(output));
    const bool emptied =
        clear_windows_console(console, acts_on_sequences) != WindowsClearing::not_a_console;
    return {"", emptied, acts_on_sequences};
}

}  // namespace platform
}  // namespace

#else

namespace {
namespace platform {

bool is_terminal(int descriptor) { return isatty(descriptor) != 0; }

// An input or output left non-blocking (by a program that ended without setting it back, say;
// on a terminal, standard input, output and error are one open file) is waited for.
bool wait_for(int descriptor, short event) {
    pollfd ready = {descriptor, event, 0};
    return poll(&ready, 1, -1) >= 0 || errno == EINTR;
}

long read_some(int descriptor, char* bytes, std::size_t size) {
    for (;;) {
        const ssize_t got = read(descriptor, bytes, size);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if ((errno == EAGAIN || errno == EWOULDBLOCK) ? !wait_for(descriptor, POLLIN)
                                                      : errno != EINTR) {
            return -1;
        }
    }
}

bool write_all(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
        } else if (written == 0 ||
                   ((errno == EAGAIN || errno == EWOULDBLOCK) ? !wait_for(descriptor, POLLOUT)
                                                              : errno != EINTR)) {
            return false;
        }
    }
    return true;
}

// A terminal hands out a line once Enter ends it, or what was typed before a Ctrl-D, whose
// echo then leaves the line open. A Ctrl-D with nothing before it echoes nothing.
Cursor cursor_after_echo(Cursor before, const char* read, long got) {
    if (got <= 0) {
        return before;
    }
    return read[got - 1] == '\n' ? Cursor::at_line_start : Cursor::after_typing;
}

// A terminal that shows control sequences as text says so with TERM=dumb (an editor's shell, an
// IDE's run window) or with an empty TERM or none at all.
bool term_acts_on_sequences(const char* term) {
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// Writing the sequence ourselves starts no process and leaves nothing to PATH. The console holds
// it with the round's prompt, and with whatever answers to the same line of input came before
// it, so that the terminal gets all of them in one write.
extern const bool clears_through_calls = false;

Clearing clear_window(int /*output*/, std::optional<bool> acts_on_sequences) {
    const bool acts = acts_on_sequences.has_value() ? *acts_on_sequences
                                                    : term_acts_on_sequences(std::getenv("TERM"));
    return {acts ? clear_sequence : "", acts, acts};
}

}  // namespace platform
}  // namespace

#endif
