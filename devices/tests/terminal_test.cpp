// The terminal screen model: scripted byte streams rendered to
// the 80 by 24 text.
#include <gtest/gtest.h>

#include <string>

#include "devices/terminal.h"

namespace tessera {
namespace {

const std::string ESC = "\x1b";
std::string Blank() { return std::string(80, ' '); }
// start may hold at most 80 characters: the subtraction is unsigned, so 81 would ask for a huge
// string and throw instead of giving a row.
std::string Row(const std::string& start) { return start + std::string(80 - start.size(), ' '); }

TEST(Terminal, StartsBlankWithTheCursorAtTheTopLeft) {
    TerminalModel t;
    for (int y = 0; y < 24; ++y) EXPECT_EQ(t.RowBytes(y), Blank());
    // Text joins 24 rows of 80 characters with 23 newlines and puts none after the last: 24 * 81 -
    // 1 = 1943.
    EXPECT_EQ(t.Text().size(), 24u * 81u - 1u);
    EXPECT_EQ(t.ReadyDelayValue(), 60);
}

TEST(Terminal, TheEscapeSequencePositionsColumnThenRow) {
    TerminalModel t;
    t.Feed(ESC + "[10;5mA");
    EXPECT_EQ(t.RowBytes(5), Row("          A"));
    EXPECT_EQ(t.CursorX(), 11);
    EXPECT_EQ(t.CursorY(), 5);
    t.Feed(ESC + "[m");
    EXPECT_EQ(t.CursorX(), 0);
    EXPECT_EQ(t.CursorY(), 0);
    t.Feed(ESC + "[7m");
    EXPECT_EQ(t.CursorX(), 7);
    EXPECT_EQ(t.CursorY(), 0);
}

TEST(Terminal, CRMovesDownAndLFReturnsToColumnZero) {
    TerminalModel t;
    t.Feed("ab\r");
    EXPECT_EQ(t.CursorX(), 2);
    EXPECT_EQ(t.CursorY(), 1);
    t.Feed("\n");
    EXPECT_EQ(t.CursorX(), 0);
    EXPECT_EQ(t.CursorY(), 1);
    // Both orders of the pair end at column 0 one row down: "cd" on row 1, then "ef" on row 2,
    // which leaves the cursor on row 3.
    t.Feed("cd\r\nef\n\r");
    EXPECT_EQ(t.RowBytes(0), Row("ab"));
    EXPECT_EQ(t.RowBytes(1), Row("cd"));
    EXPECT_EQ(t.RowBytes(2), Row("ef"));
    EXPECT_EQ(t.CursorX(), 0);
    EXPECT_EQ(t.CursorY(), 3);
}

TEST(Terminal, The80thCharacterWrapsAndOnRow23Scrolls) {
    TerminalModel t;
    // The wrap comes with the 80th character itself and does not wait for an 81st, so the cursor
    // is already on row 1.
    t.Feed(std::string(80, 'x'));
    EXPECT_EQ(t.CursorX(), 0);
    EXPECT_EQ(t.CursorY(), 1);
    t.Feed(ESC + "[0;23m" + std::string(80, 'z'));
    EXPECT_EQ(t.CursorX(), 0);
    EXPECT_EQ(t.CursorY(), 23);
    EXPECT_EQ(t.RowBytes(22), std::string(80, 'z'));
    EXPECT_EQ(t.RowBytes(23), Blank());
    EXPECT_EQ(t.RowBytes(0), Blank()) << "row 0 (the x's) scrolled away";
    EXPECT_EQ(t.ScrollCount(), 1);
}

TEST(Terminal, CROnRow23ScrollsAndKeepsTheColumn) {
    TerminalModel t;
    // The q is written at column 5, leaving the cursor at 6. CR on the last row then moves the
    // text up instead of the cursor, so q is found on row 22.
    t.Feed("top" + ESC + "[5;23mq\r");
    EXPECT_EQ(t.CursorX(), 6);
    EXPECT_EQ(t.CursorY(), 23);
    EXPECT_EQ(t.RowBytes(22), Row("     q"));
    EXPECT_EQ(t.RowBytes(0), Blank());
}

TEST(Terminal, UnknownEscapesAreDroppedWhole) {
    TerminalModel t;
    // The first escape swallows its X. The second is read up to its final letter, and as that is
    // not m, neither the 5 nor the H is printed and the cursor stays put.
    t.Feed(ESC + "X" + ESC + "[5H");
    EXPECT_EQ(t.RowBytes(0), Blank());
    EXPECT_EQ(t.CursorX(), 0);
    EXPECT_EQ(t.CursorY(), 0);
}

// clang-format off
TEST(Terminal, ControlCodesTakeOneCellEach) {
    TerminalModel t;
    // The literal is split before the a because a hex escape takes every hex digit that follows;
    // "\x09a" would be a single escape.
    t.Feed("\x07\x08\x09" "a");
    EXPECT_EQ(t.RowBytes(0).substr(0, 4), "\x07\x08\x09" "a");
    EXPECT_EQ(t.CursorX(), 4);
}
// clang-format on

TEST(Terminal, PositionsAreClampedParametersSaturateAndRestart) {
    TerminalModel t;
    t.Feed(ESC + "[200;99mA");
    EXPECT_EQ(t.RowBytes(22)[79], 'A') << "written at column 79 of row 23, then wrapped and scrolled";
    EXPECT_EQ(t.CursorY(), 23);
    // The overlong number saturates and is clamped to column 79; the second number gives row 3,
    // and those after it are ignored.
    t.Feed(ESC + "[99999999999999999;3;4;5;6m");
    EXPECT_EQ(t.CursorX(), 79);
    EXPECT_EQ(t.CursorY(), 3);
    t.Feed(ESC + "[;2mB");
    EXPECT_EQ(t.RowBytes(2), Row("B")) << "a missing number counts 0; parameters restarted";
    t.Feed(ESC + "[4;" + ESC + "Q");  // ESC inside a sequence ends it and is dropped
    EXPECT_EQ(t.CursorX(), 2);
    EXPECT_EQ(t.RowBytes(2), Row("BQ"));
}

TEST(Terminal, AScriptedPageRendersToTheExpectedText) {
    TerminalModel t;
    t.Feed(ESC + "[30;10mHELLO" + ESC + "[30;11mSZIA\r\n>");
    // The first "line" lands behind the ">" on row 12. Thirty line ends from there scroll 12 + 30
    // - 23 = 19 times, which carries rows 10 to 12 off the top and leaves the last 23 lines above
    // a blank row.
    for (int i = 0; i < 30; ++i) t.Feed("line\r\n");
    std::string expected;
    for (int y = 0; y < 24; ++y) {
        if (y) expected += '\n';
        expected += y == 23 ? Blank() : Row("line");
    }
    EXPECT_EQ(t.Text(), expected);
}

}  // namespace
}  // namespace tessera
