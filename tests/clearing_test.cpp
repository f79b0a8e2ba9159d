#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clearing.hpp"

namespace {

// A Windows console as each kind of console behaves: what it does with the mode and with the
// clear sequence, and what it shows afterwards.
struct ConsoleKind {
    const char* name;
    bool is_console;
    bool accepts_mode;      // Windows 7 and 8 refuse the mode
    bool acts_on_sequence;  // Wine accepts the mode and still shows the sequence as text
};

class FakeConsole final : public WindowsConsole {
public:
    static constexpr std::uint32_t shell_mode = 0x0003;  // what the player's shell left set

    explicit FakeConsole(const ConsoleKind& kind) : kind_(kind) {}

    bool get_mode(std::uint32_t& mode) override {
        mode = mode_;
        return kind_.is_console;
    }
    bool set_mode(std::uint32_t mode) override {
        if (!kind_.accepts_mode && (mode & virtual_terminal_processing) != 0) {
            return false;
        }
        mode_ = mode;
        return true;
    }
    void write(const char* text) override {
        const bool acted_on = kind_.acts_on_sequence && (mode_ & virtual_terminal_processing) != 0;
        screen_ = acted_on ? "" : screen_ + text;
        written_ += text;
    }
    bool cursor_at_top_left() override { return screen_.empty(); }
    void fill_with_blanks() override {
        screen_.clear();
        ++fills_;
    }

    std::uint32_t mode_ = shell_mode;
    std::string screen_ = "earlier rounds";
    std::string written_;
    int fills_ = 0;

private:
    ConsoleKind kind_;
};

struct ClearingCase {
    ConsoleKind kind;
    WindowsClearing expected;
    const char* expected_written;
    int expected_fills;
};

class ClearWindowsConsole : public testing::TestWithParam<ClearingCase> {};

TEST_P(ClearWindowsConsole, EmptiesTheWindowAndLeavesTheModeAsItWas) {
    const ClearingCase& c = GetParam();
    FakeConsole console(c.kind);
    EXPECT_EQ(clear_windows_console(console), c.expected);
    EXPECT_EQ(console.written_, c.expected_written);
    EXPECT_EQ(console.fills_, c.expected_fills);
    EXPECT_EQ(console.mode_, FakeConsole::shell_mode) << "the shell shares the console's mode";
    if (c.kind.is_console) {
        EXPECT_EQ(console.screen_, "") << "nothing of earlier output, nor the sequence as text";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ClearWindowsConsole,
    testing::Values(
        ClearingCase{
            {"WindowsTerminal", true, true, true}, WindowsClearing::by_sequence, clear_sequence, 0},
        ClearingCase{{"ShowsTheSequenceAsText", true, true, false},
                     WindowsClearing::by_filling,
                     clear_sequence,
                     1},
        ClearingCase{{"RefusesTheMode", true, false, false}, WindowsClearing::by_filling, "", 1},
        ClearingCase{{"NotAConsole", false, false, false}, WindowsClearing::not_a_console, "", 0}),
    [](const testing::TestParamInfo<ClearingCase>& row) { return row.param.kind.name; });

}  // namespace
