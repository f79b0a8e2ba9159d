#include "console.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "clearing.hpp"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN  // the console calls, without the rest of the Windows API
#ifndef NOMINMAX             // (MinGW's C++ library sets it already)
#define NOMINMAX             // nor the macros min and max, which std::numeric_limits needs
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

std::FILE* chosen_input = nullptr;
std::FILE* chosen_output = nullptr;

// Some terminals hand out more characters after an end of input (a typed Ctrl-D or Ctrl-Z), so
// the end is remembered here: once met, it stays met, and no read can start another round.
// `end_met` is set when the stream runs dry, even right after the digits of a number; `ended`
// only once a read has found nothing but the end, so a last answer is still played out in full.
bool end_met = false;
bool ended = false;

// A write or a read that failed. Either ends the run at once: from then on every read reports
// the end of input, and finish_output() reports the failure.
bool output_failed = false;
bool input_failed = false;

// Whether the last text written leaves the cursor after it on its line, as the menu's prompt does.
bool line_open = false;

// Whether the output is a terminal, asked once rather than at every clearing, since asking
// costs a system call.
enum class Terminal { unknown, yes, no };
Terminal output_terminal = Terminal::unknown;

std::FILE* input() { return chosen_input != nullptr ? chosen_input : stdin; }
std::FILE* output() { return chosen_output != nullptr ? chosen_output : stdout; }

// The white space of the C locale: what a "%d" conversion skips.
bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The next character of the input, or EOF at its end; an input that cannot be read (the stream's
// error, not its end) ends it too, and the failure is kept.
int next_char() {
    const int c = std::getc(input());
    if (c == EOF && std::ferror(input()) != 0) {
        input_failed = true;
    }
    return c;
}

// Leaves `c` for the next read, or takes note that the input has ended.
void put_back(int c) {
    if (c == EOF) {
        end_met = true;
    } else {
        std::ungetc(c, input());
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

// In the platform block below.
bool is_terminal(std::FILE* stream);
bool input_echoes_its_end();

bool output_is_terminal() {
    if (output_terminal == Terminal::unknown) {
        output_terminal = is_terminal(output()) ? Terminal::yes : Terminal::no;
    }
    return output_terminal == Terminal::yes;
}

// Takes note of where `text`, just written, leaves the cursor.
void note_line_end(const char* text) {
    const std::size_t length = std::strlen(text);
    if (length > 0) {
        line_open = text[length - 1] != '\n';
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
    std::fputs(text, output());
    std::fputc('\n', output());
    line_open = false;
}

void write_text(const char* text) {
    std::fputs(text, output());
    note_line_end(text);
}

// The number is put in by hand rather than by printf, which would parse a format at every guess
// and cost the game twice what the rest of writing a hint does.
void write_text(const char* text, std::int32_t number) {
    const char* mark = std::strstr(text, "%d");
    if (mark == nullptr) {
        write_text(text);
        return;
    }
    std::fwrite(text, 1, static_cast<std::size_t>(mark - text), output());
    write_decimal(number);
    line_open = true;
    write_text(mark + 2);
}

ReadOutcome read_number(std::int32_t& target) {
    flush_output();  // the player sees the prompt before the game waits for the answer
    int c = end_met || output_failed ? EOF : next_char_after_space();
    if (c == EOF) {
        end_met = true;
        ended = true;
        return ReadOutcome::end_of_input;
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = next_char();
    }
    if (!is_digit(c)) {
        put_back(c);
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
    put_back(c);

    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    const std::int64_t value = negative ? -magnitude : magnitude;
    target = static_cast<std::int32_t>(value < lowest ? lowest : value > highest ? highest : value);
    return ReadOutcome::number;
}

void skip_word() {
    if (end_met) {
        return;
    }
    int c = next_char();
    while (c != EOF && !is_space(c)) {
        c = next_char();
    }
    put_back(c);
}

bool input_ended() { return ended; }

#ifdef _WIN32

namespace {

bool is_terminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

// Ctrl-Z ends a console's input only with the Enter after it, which the console shows as a new
// line.
bool input_echoes_its_end() { return is_terminal(input()); }

class ConsoleOfOutput final : public WindowsConsole {
public:
    ConsoleOfOutput() : handle_(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(output())))) {}

    bool get_mode(std::uint32_t& mode) override {
        DWORD found = 0;
        if (GetConsoleMode(handle_, &found) == 0) {
            return false;
        }
        mode = found;
        return true;
    }

    bool set_mode(std::uint32_t mode) override { return SetConsoleMode(handle_, mode) != 0; }

    void write(const char* text) override {
        std::fputs(text, output());
        flush_output();
    }

    bool cursor_at_top_left() override {
        CONSOLE_SCREEN_BUFFER_INFO screen;
        return GetConsoleScreenBufferInfo(handle_, &screen) != 0 &&
               screen.dwCursorPosition.X == 0 && screen.dwCursorPosition.Y == 0;
    }

    void fill_with_blanks() override {
        CONSOLE_SCREEN_BUFFER_INFO screen;
        if (GetConsoleScreenBufferInfo(handle_, &screen) == 0) {
            return;
        }
        const COORD top_left = {0, 0};
        const DWORD cells =
            static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
        DWORD done = 0;
        FillConsoleOutputCharacterA(handle_, ' ', cells, top_left, &done);
        FillConsoleOutputAttribute(handle_, screen.wAttributes, cells, top_left, &done);
        SetConsoleCursorPosition(handle_, top_left);
    }

private:
    HANDLE handle_;
};

static_assert(virtual_terminal_processing == ENABLE_VIRTUAL_TERMINAL_PROCESSING,
              "the mode bit is the console's own");

}  // namespace

// A console is emptied by the console itself, not by running "cls": that would start a command
// processor that COMSPEC and PATH choose.
void clear_screen() {
    flush_output();  // what was written before the clearing must not land after it
    ConsoleOfOutput console;
    clear_windows_console(console);
}

#else

namespace {

bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

// Ctrl-D ends a terminal's input where the cursor stands.
bool input_echoes_its_end() { return false; }

// Whether the terminal is one that acts on control sequences. A terminal that shows them as
// text says so with TERM=dumb (an editor's shell, an IDE's run window) or with no TERM at all;
// clear(1) writes nothing there either. TERM is read once: it stays as the run found it.
enum class Sequences { unknown, acted_on, shown };
Sequences terminal_sequences = Sequences::unknown;

bool terminal_acts_on_sequences() {
    if (terminal_sequences == Sequences::unknown) {
        const char* term = std::getenv("TERM");
        const bool acted_on = term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
        terminal_sequences = acted_on ? Sequences::acted_on : Sequences::shown;
    }
    return terminal_sequences == Sequences::acted_on;
}

}  // namespace

// Writing the sequence ourselves starts no process and leaves nothing to PATH.
void clear_screen() {
    if (output_is_terminal() && terminal_acts_on_sequences()) {
        std::fputs(clear_sequence, output());
    }
}

#endif

int finish_output() {
    // On a terminal, a run that the end of input stops at a prompt ends the prompt's line, so
    // that the shell's own prompt does not stand on it.
    if (end_met && line_open && !input_echoes_its_end() && output_is_terminal()) {
        write_line("");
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
    output_terminal = Terminal::unknown;
    end_met = false;
    ended = false;
    output_failed = false;
    input_failed = false;
    line_open = false;
}
