#include "clearing.hpp"

WindowsClearing clear_windows_console(WindowsConsole& console) {
    std::uint32_t mode = 0;
    if (!console.get_mode(mode)) {
        return WindowsClearing::not_a_console;
    }
    if (console.set_mode(mode | virtual_terminal_processing)) {
        console.write(clear_sequence);
        console.set_mode(mode);
        // A console that took the sequence as text has the cursor just after it.
        if (console.cursor_at_top_left()) {
            return WindowsClearing::by_sequence;
        }
    }
    console.fill_with_blanks();
    return WindowsClearing::by_filling;
}
