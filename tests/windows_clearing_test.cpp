// SPDX-FileCopyrightText: 2026 The quindarveltoska developers
// SPDX-License-Identifier: MIT

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "windows_clearing.hpp"

namespace {

// A Windows console as each kind of console behaves: what it does with the mode and with
// control sequences.
struct ConsoleKind {
    const char* name;
    bool is_console;
    bool accepts_mode;       // Windows 7 and 8 refuse the mode
    bool acts_on_sequences;  // Wine accepts the mode and still shows sequences as text
};

// One buffer of the console: its mode, its text, and where its cursor stands.
struct Buffer {
    std::uint32_t mode;
    std::string text;
    bool cursor_at_top_left;
};

constexpr std::uint32_t shell_mode = 0x0003;  // what the player's shell left set

// What a console holds, and what was done to it.
struct ConsoleState {
    Buffer screen{shell_mode, "earlier rounds", false};
    std::optional<Buffer> off_screen;
    std::string written_to_screen;
    int fills = 0;
    int buffers_opened = 0;
};

class FakeConsole final : public WindowsConsole {
public:
    FakeConsole(const ConsoleKind& kind, ConsoleState& state) : kind_(kind), state_(state) {}

    bool get_mode(std::uint32_t& mode) override {
        mode = in_use().mode;
        return kind_.is_console;
    }
    bool set_mode(std::uint32_t mode) override {
        if (!kind_.accepts_mode && (mode & virtual_terminal_processing) != 0) {
            return false;
        }
        in_use().mode = mode;
        return true;
    }
    void write(const char* text) override {
        Buffer& buffer = in_use();
        if (kind_.acts_on_sequences && (buffer.mode & virtual_terminal_processing) != 0) {
            buffer.text.clear();  // the console acts on the sequences the game writes
            buffer.cursor_at_top_left = true;
        } else {
            buffer.text += text;
            buffer.cursor_at_top_left = false;
        }
        if (!state_.off_screen) {
            state_.written_to_screen += text;
        }
    }
    void move_cursor_off_top_left() override { in_use().cursor_at_top_left = false; }
    bool cursor_at_top_left() override { return in_use().cursor_at_top_left; }
    void fill_with_blanks() override {
        in_use().text.clear();
        in_use().cursor_at_top_left = true;
        ++state_.fills;
    }
    bool open_off_screen_buffer() override {
        state_.off_screen = Buffer{shell_mode, "", true};
        ++state_.buffers_opened;
        return true;
    }
    void close_off_screen_buffer() override { state_.off_screen.reset(); }

private:
    Buffer& in_use() { return state_.off_screen ? *state_.off_screen : state_.screen; }

    ConsoleKind kind_;
    ConsoleState& state_;
};

struct ClearingCase {
    ConsoleKind kind;
    WindowsClearing expected;
    const char* expected_on_screen;  // what each clearing writes to the screen
};

class ClearWindowsConsole : public testing::TestWithParam<ClearingCase> {};

TEST_P(ClearWindowsConsole, EmptiesTheWindowShowsNoSequenceAndLeavesTheModeAsItWas) {
    const ClearingCase& c = GetParam();
    ConsoleState state;
    FakeConsole console(c.kind, state);
    std::optional<bool> acts_on_sequences;
    for (const int clearing : {1, 2}) {
        state.screen.text = "a round";
        state.written_to_screen.clear();
        EXPECT_EQ(clear_windows_console(console, acts_on_sequences), c.expected) << clearing;
        EXPECT_EQ(state.written_to_screen, c.expected_on_screen) << clearing;
        EXPECT_EQ(state.screen.mode, shell_mode) << "the shell shares the console's mode";
        if (c.kind.is_console) {
            EXPECT_EQ(state.screen.text, "") << "nothing of earlier output, nor a sequence";
        }
        EXPECT_FALSE(state.off_screen.has_value()) << "the off-screen buffer is closed";
    }
    const bool uses_filling = c.expected == WindowsClearing::by_filling;
    EXPECT_EQ(state.fills, uses_filling ? 2 : 0);
    EXPECT_EQ(state.buffers_opened, c.kind.is_console ? 1 : 0) << "the console is asked once";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ClearWindowsConsole,
    testing::Values(
        ClearingCase{{"ConhostOrWindowsTerminal", true, true, true},
                     WindowsClearing::by_sequence,
                     clear_sequence},
        ClearingCase{{"ShowsSequencesAsText", true, true, false}, WindowsClearing::by_filling, ""},
        ClearingCase{{"RefusesTheMode", true, false, false}, WindowsClearing::by_filling, ""},
        ClearingCase{{"NotAConsole", false, false, false}, WindowsClearing::not_a_console, ""}),
    [](const testing::TestParamInfo<ClearingCase>& row) { return row.param.kind.name; });

}  // namespace
