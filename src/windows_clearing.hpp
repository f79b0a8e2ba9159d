// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

// How a Windows console is emptied. The choice it needs is made here, apart from the console
// calls themselves, so that every build can test it with a console of its own.
#pragma once

#include <cstdint>
#include <optional>

#include "console.hpp"  // clear_sequence

// The console mode bit that makes a Windows console act on control sequences.
constexpr std::uint32_t virtual_terminal_processing = 0x0004;

// The few calls into a Windows console that emptying it takes. Each works on the buffer in use:
// the screen the player sees, or, between open_off_screen_buffer() and close_off_screen_buffer(),
// a buffer of the same console that nobody sees.
class WindowsConsole {
public:
    virtual ~WindowsConsole() = default;
    // The buffer's mode, or false when the output is not a console.
    virtual bool get_mode(std::uint32_t& mode) = 0;
    // False when the console refuses the mode.
    virtual bool set_mode(std::uint32_t mode) = 0;
    // Writes `text`, and returns once the console has taken it.
    virtual void write(const char* text) = 0;
    // Puts the cursor one row and one column away from the top left corner.
    virtual void move_cursor_off_top_left() = 0;
    virtual bool cursor_at_top_left() = 0;
    // Blanks the whole buffer, scrollback included, and puts the cursor at its top left corner.
    virtual void fill_with_blanks() = 0;
    // False when no other buffer can be had.
    virtual bool open_off_screen_buffer() = 0;
    virtual void close_off_screen_buffer() = 0;
};

enum class WindowsClearing {
    not_a_console,  // nothing was done
    by_sequence,    // the console acted on the clear sequence
    by_filling,     // the buffer was blanked: the console refuses the sequence or shows it
};

// Empties the console window and its scrollback as the console's own "cls" does. A console that
// acts on control sequences (Windows Terminal's pseudo console, whose scrollback nothing else
// reaches) gets the clear sequence, with the mode that makes it act on them on for that write
// alone, since the mode belongs to the console and so to the shell that shares it. A console
// that refuses the mode, or accepts it and shows the sequences as text, is blanked instead.
// Which kind it is, is asked of an off-screen buffer, so that no sequence is ever shown, the
// first time only: `acts_on_sequences` keeps the answer for the clearings after it.
WindowsClearing clear_windows_console(WindowsConsole& console,
                                      std::optional<bool>& acts_on_sequences);
