#include "console.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef _WIN32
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

// Whether the output is a terminal, asked at the first clearing rather than at every one, since
// asking costs a system call. Only the Unix clearing asks it.
enum class Terminal { unknown, yes, no };
Terminal output_terminal = Terminal::unknown;

std::FILE* input() { return chosen_input != nullptr ? chosen_input : stdin; }
std::FILE* output() { return chosen_output != nullptr ? chosen_output : stdout; }

// The white space of the C locale: what a "%d" conversion skips.
bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Leaves `c` for the next read, or takes note that the input has ended.
void put_back(int c) {
    if (c == EOF) {
        end_met = true;
    } else {
        std::ungetc(c, input());
    }
}

int next_char_after_space() {
    int c = std::getc(input());
    while (is_space(c)) {
        c = std::getc(input());
    }
    return c;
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
}

void write_text(const char* text) { std::fputs(text, output()); }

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
    std::fputs(mark + 2, output());
}

ReadOutcome read_number(std::int32_t& target) {
    std::fflush(output());  // the player sees the prompt before the game waits for the answer
    int c = end_met ? EOF : next_char_after_space();
    if (c == EOF) {
        end_met = true;
        ended = true;
        return ReadOutcome::end_of_input;
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        c = std::getc(input());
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
        c = std::getc(input());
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
    int c = std::getc(input());
    while (c != EOF && !is_space(c)) {
        c = std::getc(input());
    }
    put_back(c);
}

bool input_ended() { return ended; }

#ifdef _WIN32

// A console is emptied through the console API, not by running "cls": that would start a command
// processor that COMSPEC and PATH choose.
void clear_screen() {
    std::fflush(output());  // what was written before the clearing must not land after it
    const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(output())));
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &screen)) {
        return;  // not a console: there is no window to empty
    }
    const COORD top_left = {0, 0};
    const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterA(console, ' ', cells, top_left, &done);
    FillConsoleOutputAttribute(console, screen.wAttributes, cells, top_left, &done);
    SetConsoleCursorPosition(console, top_left);
}

#else

// The sequence that clear(1) writes: cursor home, erase the screen, erase the scrollback. Writing
// it ourselves starts no process and leaves nothing to PATH.
void clear_screen() {
    if (output_terminal == Terminal::unknown) {
        output_terminal = isatty(fileno(output())) != 0 ? Terminal::yes : Terminal::no;
    }
    if (output_terminal == Terminal::yes) {
        std::fputs("\033[H\033[2J\033[3J", output());
    }
}

#endif

int finish_output() {
    if (std::fflush(output()) == 0 && std::ferror(output()) == 0) {
        return EXIT_SUCCESS;
    }
    std::fputs("quindarveltoska: could not write to standard output\n", stderr);
    return EXIT_FAILURE;
}

void console_use_streams(std::FILE* in, std::FILE* out) {
    chosen_input = in;
    chosen_output = out;
    output_terminal = Terminal::unknown;
    end_met = false;
    ended = false;
}
