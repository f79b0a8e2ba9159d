// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

#include "windows_clearing.hpp"

namespace {

// Whether the console acts on control sequences: a cursor-home sequence, written with the mode
// on to a buffer that nobody sees, must bring the cursor home. A console that shows sequences as
// text leaves the cursor after them, where no player sees it.
bool console_acts_on_sequences(WindowsConsole& console) {
    if (!console.open_off_screen_buffer()) {
        return false;
    }
    std::uint32_t mode = 0;
    bool acts = console.get_mode(mode) && console.set_mode(mode | virtual_terminal_processing);
    if (acts) {
        console.move_cursor_off_top_left();
        console.write("\033[H");
        acts = console.cursor_at_top_left();
    }
    console.close_off_screen_buffer();
    return acts;
}

}  // namespace

WindowsClearing clear_windows_console(WindowsConsole& console,
                                      std::optional<bool>& acts_on_sequences) {
    std::uint32_t mode = 0;
    if (!console.get_mode(mode)) {
        return WindowsClearing::not_a_console;
    }
    if (!acts_on_sequences.has_value()) {
        acts_on_sequences = console_acts_on_sequences(console);
    }
    if (*acts_on_sequences && console.set_mode(mode | virtual_terminal_processing)) {
        console.write(clear_sequence);
        console.set_mode(mode);
        if (console.cursor_at_top_left()) {
            return WindowsClearing::by_sequence;
        }
    }
    console.fill_with_blanks();
    return WindowsClearing::by_filling;
}
