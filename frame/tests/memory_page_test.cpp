/*
 * Checks the memory window's page of hex text: its line format, how a caret position maps to an
 * address and digit, and what keys, clicks, typing, undo and breakpoints do to it. A line is a
 * four-digit address, sixteen groups of marker and two digits, and a blank: 53 characters, or 69
 * with the ASCII characters. CR LF makes the distance between line starts 55 or 71. Byte k has its
 * marker at column 4 + 3k and its digits at 5 + 3k and 6 + 3k. PageAt brings a page over a fresh
 * Machine into a given state for the tests to act on.
 */
#include "frame/memory_page.h"
#include "machine/tests/recording_listener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessera {
namespace {

// Builds the line expected for sixteen zero bytes without breakpoints: 4 + 16 * 3 + 1 = 53
// characters.
std::string ZeroLine(const std::string& address) {
    std::string line = address;
    for (int k = 0; k < 16; ++k) line += " 00";
    return line + " ";
}

// The line of the page text that holds position p.
std::string LineAt(const MemoryPage& page, int32_t line) {
    // The line number counts from 0 at the top of the page. The 53 characters stop before the line
    // end and before the ASCII characters, if shown.
    return page.Text().substr(static_cast<size_t>(line * page.LineLength()), 53);
}

TEST(MemoryViewerLine, ZeroMemoryShapes) {
    Machine m;
    const std::string plain = MemoryViewerLine(m.RAM, m.BreakPoints, 0, false);
    EXPECT_EQ(plain, ZeroLine("0000"));
    EXPECT_EQ(plain.size(), 53u);
    const std::string ascii = MemoryViewerLine(m.RAM, m.BreakPoints, 0, true);
    EXPECT_EQ(ascii, ZeroLine("0000") + std::string(16, '.'));
    EXPECT_EQ(ascii.size(), 69u);
    // 4095 is the last line number, since 4095 * 16 = 0xFFF0.
    EXPECT_EQ(MemoryViewerLine(m.RAM, m.BreakPoints, 4095, false), ZeroLine("FFF0"));
}

TEST(MemoryViewerLine, BytesMarkersAndAsciiCharacters) {
    Machine m;
    // The values lie on both sides of the printable range: 20H and 7EH show as themselves, while
    // 1FH, 7FH, 80H and FFH become dots.
    const int bytes[16] = {0x20, 0x7E, 0x1F, 0x7F, 0x80, 0xFF, 0x41, 0x0A, 0x3C, 0, 0, 0, 0, 0, 0, 0x5A};
    for (int k = 0; k < 16; ++k) m.RAM.Store(0x1230 + k, bytes[k]);
    m.ToggleBreakPoint(0x1230, Origin::MemoryWindow);
    m.ToggleBreakPoint(0x123F, Origin::MemoryWindow);
    m.ToggleBreakPoint(0x1234, Origin::MemoryWindow);
    m.ToggleBreakPoint(0x1234, Origin::MemoryWindow);  // removed again: blank marker
    const std::string line = MemoryViewerLine(m.RAM, m.BreakPoints, 0x123, true);
    // Of the two blanks after 5A, the first closes the digits and the second is the character of
    // byte 0, 20H.
    EXPECT_EQ(line, "1230*20 7E 1F 7F 80 FF 41 0A 3C 00 00 00 00 00 00*5A  ~....A.<......Z");
}

TEST(MemoryPageText, JoinsLinesWithCrLfAndStopsAtLastLine) {
    Machine m;
    EXPECT_EQ(MemoryPageText(m.RAM, m.BreakPoints, 0, 0, false), "");
    EXPECT_EQ(MemoryPageText(m.RAM, m.BreakPoints, 0, 2, false), ZeroLine("0000") + "\r\n" + ZeroLine("0010"));
    // Five lines are asked for, but only 4094 and 4095 exist, so two come back.
    EXPECT_EQ(MemoryPageText(m.RAM, m.BreakPoints, 4094, 5, false), ZeroLine("FFE0") + "\r\n" + ZeroLine("FFF0"));
    const std::string page = MemoryPageText(m.RAM, m.BreakPoints, 7, 10, true);
    // Ten lines of 69 characters with nine line ends between them; the last line has none, hence
    // the - 2.
    EXPECT_EQ(page.size(), 10u * 71 - 2);
}

TEST(CaretRules, AddressAndDigitFromPosition) {
    struct Case {
        const char* name;
        int32_t start, p, L, address;
        DigitKind digit;
    };
    const Case cases[] = {
        {"first high digit", 0, 5, 55, 0x0000, DigitKind::High},
        {"first low digit", 0, 6, 55, 0x0000, DigitKind::Low},
        {"last low digit of top line", 0, 51, 55, 0x000F, DigitKind::Low},
        {"second line, byte 2 high", 0, 55 + 11, 55, 0x0012, DigitKind::High},
        {"scrolled page, third line", 0x123, 2 * 55 + 18, 55, 0x1254, DigitKind::Low},
        {"ascii lines, second line", 0, 71 + 5, 71, 0x0010, DigitKind::High},
        {"ascii lines, byte 15", 0x10, 3 * 71 + 50, 71, 0x013F, DigitKind::High},
        {"marker column", 0, 7, 55, 0x0000, DigitKind::None},
        {"last address", 4095, 51, 55, 0xFFFF, DigitKind::Low},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CaretAddress(c.start, c.p, c.L), c.address) << c.name;
        EXPECT_EQ(DigitAtColumn(c.p % c.L), c.digit) << c.name;
    }
}

TEST(ScrollSettings, RangeLargeChangeAndLabel) {
    // With 20 lines the top line may go up to 4096 - 20 = 4076, where the page ends on the last
    // line. The page step of 19 keeps one old line in view.
    const ScrollSettings twenty = StartScrollSettings(20);
    EXPECT_EQ(twenty.minimum, 0);
    EXPECT_EQ(twenty.maximum, 4076);
    EXPECT_EQ(twenty.smallChange, 1);
    EXPECT_EQ(twenty.largeChange, 19);
    // One line less would be a step of 0, which could not scroll, so the step stays at least 1.
    EXPECT_EQ(StartScrollSettings(1).largeChange, 1);
    // A text area too low for one line still keeps the top line in memory.
    EXPECT_EQ(StartScrollSettings(0).maximum, 4095);
    EXPECT_EQ(StartScrollSettings(-2).maximum, 4095);
    EXPECT_EQ(StartScrollSettings(-2).largeChange, 1);
    // 4096 - 5000 is negative, and the maximum is held at 0.
    EXPECT_EQ(StartScrollSettings(5000).maximum, 0);

    EXPECT_EQ(StartLabelText(0), "00");
    EXPECT_EQ(StartLabelText(0x123), "12");
    EXPECT_EQ(StartLabelText(4095), "FF");

    // Both results equal the whole quotient less two: 4000 / 195 gives 20 and so 18, 100 / 195
    // gives 0 and so -2. A negative line count can therefore reach the scroll settings, as tried
    // above.
    EXPECT_EQ(PageLinesFor(4000, 195), 18);
    EXPECT_EQ(PageLinesFor(100, 195), -2);
}

// A page of the given size and top line with the caret at p.
MemoryPage PageAt(Machine& m, int16_t lines, int32_t start, int32_t p, bool ascii = false) {
    MemoryPage page(m);
    page.Reset();
    // The display and the page size come before the top line and the caret, because changing
    // either of them puts the caret back on position 5, and a larger page can lower the top line.
    page.SetAsciiDisplay(ascii);
    page.SetPageLines(lines);
    page.SetStart(start);
    page.SetCaret(p);
    return page;
}

TEST(MemoryPageNavigation, KeyTable) {
    using K = NavigationKey;
    struct Case {
        const char* name;
        bool ascii;
        int16_t lines;
        int32_t start, caret;
        K key;
        int32_t wantStart, wantCaret;
    };
    // Positions below read as line * distance + column, so 19 * L + 51 is the last digit of a
    // 20-line page.
    const int32_t L = 55, A = 71;
    const Case cases[] = {
        {"Left high to low of byte before", false, 20, 10, 8, K::Left, 10, 6},
        {"Left low to high", false, 20, 10, 9, K::Left, 10, 8},
        {"Left column 5 of line 2 to column 51 above", false, 20, 10, L + 5, K::Left, 10, 51},
        {"Left at top, scrolls up", false, 20, 10, 5, K::Left, 9, 51},
        {"Left at line 0 column 5: nothing", false, 20, 0, 5, K::Left, 0, 5},
        {"Right high to low", false, 20, 10, 5, K::Right, 10, 6},
        {"Right low to next high", false, 20, 10, 6, K::Right, 10, 8},
        {"Right column 51 to next line", false, 20, 10, 51, K::Right, 10, L + 5},
        {"Right at last digit scrolls", false, 20, 10, 19 * L + 51, K::Right, 11, 19 * L + 5},
        {"Right at end of memory: nothing", false, 20, 4076, 19 * L + 51, K::Right, 4076, 19 * L + 51},
        {"Up inside page", false, 20, 10, 2 * L + 8, K::Up, 10, L + 8},
        {"Up on top line scrolls, caret stays", false, 20, 10, 8, K::Up, 9, 8},
        {"Up at line 0: nothing", false, 20, 0, 8, K::Up, 0, 8},
        {"Down inside page", false, 20, 10, 8, K::Down, 10, L + 8},
        {"Down on last line scrolls", false, 20, 10, 19 * L + 8, K::Down, 11, 19 * L + 8},
        {"Down on line 4095: nothing", false, 20, 4076, 19 * L + 8, K::Down, 4076, 19 * L + 8},
        {"Page Down", false, 20, 10, 20, K::PageDown, 29, 20},
        {"Page Up back", false, 20, 29, 20, K::PageUp, 10, 20},
        {"Page Up near top stops at 0", false, 20, 5, 20, K::PageUp, 0, 20},
        {"Page Down near end stops at maximum", false, 20, 4070, 20, K::PageDown, 4076, 20},
        {"Home", false, 20, 300, 3 * L + 20, K::Home, 0, 5},
        {"End", false, 20, 3, 20, K::End, 4076, 19 * L + 50},
        {"ASCII: Right column 51 to next line", true, 20, 0, 51, K::Right, 0, A + 5},
        {"ASCII: Left column 5 of line 3", true, 20, 0, 2 * A + 5, K::Left, 0, A + 51},
        {"ASCII: Down on last line", true, 12, 0, 11 * A + 5, K::Down, 1, 11 * A + 5},
        {"ASCII: End", true, 12, 0, 5, K::End, 4084, 11 * A + 50},
    };
    for (const auto& c : cases) {
        Machine m;
        MemoryPage page = PageAt(m, c.lines, c.start, c.caret, c.ascii);
        // If the page had not taken the wanted top line, the result of the key would prove
        // nothing, so the case stops here.
        ASSERT_EQ(page.Start(), c.start) << c.name;
        page.PressKey(c.key);
        EXPECT_EQ(page.Start(), c.wantStart) << c.name;
        EXPECT_EQ(page.Caret(), c.wantCaret) << c.name;
    }
}

TEST(MemoryPageNavigation, PageIsRedrawnBeforeTheCaretMoves) {
    Machine m;
    MemoryPage page = PageAt(m, 20, 10, 5);
    std::string seenTop;
    int32_t seenCaret = -1;
    page.PressKey(NavigationKey::Left, [&] {
        seenTop = page.Text().substr(0, 4);
        seenCaret = page.Caret();
    });
    EXPECT_EQ(seenTop, "0090");
    EXPECT_EQ(seenCaret, 5);
    EXPECT_EQ(page.Caret(), 51);

    bool called = false;
    // From column 51 of the top line, Right just goes on to the second line, so nothing scrolls
    // and the callback stays unused.
    page.PressKey(NavigationKey::Right, [&] { called = true; });
    EXPECT_FALSE(called) << "no scroll, no events";
}

TEST(MemoryPageNavigation, ResizeLowersTopLineAndPutsCaretOnFirstDigit) {
    Machine m;
    // Ten lines allow 4096 - 10 = 4086 as top line, so this page already ends at FFF0. Twenty
    // lines would run past the end of memory unless the top line fell to 4076.
    MemoryPage page = PageAt(m, 10, 4086, 60);
    page.SetPageLines(20);
    EXPECT_EQ(page.Scroll().maximum, 4076);
    EXPECT_EQ(page.Start(), 4076);
    EXPECT_EQ(page.Caret(), 5);
    EXPECT_EQ(page.Text().substr(19 * 55, 4), "FFF0");

    // With no lines the maximum rises again, so the top line can stay where it is.
    page.SetPageLines(0);
    EXPECT_EQ(page.Text(), "");
    EXPECT_EQ(page.Start(), 4076);
}

TEST(MemoryPageClick, SnapsOntoDigits) {
    struct Case {
        const char* name;
        bool ascii;
        int32_t p, want;
    };
    const int32_t L = 55, A = 71;
    // The address columns and the first marker lead forward to column 5, a later marker leads back
    // to the low digit before it (7 to 6, 49 to 48), and whatever lies beyond column 51 leads back
    // to 51. The line itself is kept.
    const Case cases[] = {
        {"address of line 2", false, L + 2, L + 5},
        {"marker of byte 0", false, 4, 5},
        {"marker of byte 1", false, 7, 6},
        {"marker of byte 15", false, L + 49, L + 48},
        {"a digit stays", false, 9, 9},
        {"blank after the digits", false, 52, 51},
        {"line end", false, L + 54, L + 51},
        {"ascii character", true, A + 60, A + 51},
        {"end of the last line", true, 2 * A + 69, 2 * A + 51},
    };
    for (const auto& c : cases) {
        Machine m;
        MemoryPage page = PageAt(m, 3, 0, 5, c.ascii);
        page.Click(c.p);
        EXPECT_EQ(page.Caret(), c.want) << c.name;
    }
}

TEST(MemoryPageAscii, SwitchRedrawsInTheNewFormatWithCaretOnFirstDigit) {
    Machine m;
    // Position 60 is a digit of the second line while lines are 55 apart, but with 71 it would
    // fall among the ASCII characters of the first line. That is why the switch sets the caret
    // anew.
    MemoryPage page = PageAt(m, 4, 0, 60);
    page.SetAsciiDisplay(true);
    EXPECT_EQ(page.LineLength(), 71);
    EXPECT_EQ(page.Text().size(), 4u * 71 - 2);
    EXPECT_EQ(page.Caret(), 5);
    page.SetAsciiDisplay(false);
    EXPECT_EQ(page.Text().size(), 4u * 55 - 2);
}

// Each typed digit replaces one half of the byte and leaves the other: 3CH becomes ACH, then A5H.
// The caret goes from 5 to 6 and then to 8, stepping over the marker at 7.
TEST(MemoryPageTyping, DigitsReplaceNibblesAndMoveLikeRight) {
    Machine m;
    m.RAM.Store(0x0000, 0x3C);
    MemoryPage page = PageAt(m, 20, 0, 5);
    EXPECT_TRUE(page.TypeCharacter(U'a'));
    EXPECT_EQ(m.RAM.Read(0), 0xAC);
    EXPECT_EQ(page.Text().substr(5, 2), "AC");
    EXPECT_EQ(page.Caret(), 6);
    EXPECT_TRUE(page.TypeCharacter(U'5'));
    EXPECT_EQ(m.RAM.Read(0), 0xA5);
    EXPECT_EQ(page.Caret(), 8);

    page.SetCaret(51);
    page.TypeCharacter(U'F');
    EXPECT_EQ(m.RAM.Read(0x000F), 0x0F);
    EXPECT_EQ(page.Caret(), 55 + 5);
}

TEST(MemoryPageTyping, LastDigitOfPageScrollsExceptAtEndOfMemory) {
    Machine m;
    const int32_t L = 55;
    MemoryPage page = PageAt(m, 20, 10, 19 * L + 51);
    page.TypeCharacter(U'7');
    EXPECT_EQ(m.RAM.Read(16 * 29 + 15), 0x07);
    EXPECT_EQ(page.Start(), 11);
    EXPECT_EQ(page.Caret(), 19 * L + 5);

    page.SetStart(4076);
    page.SetCaret(19 * L + 51);
    page.TypeCharacter(U'E');
    EXPECT_EQ(m.RAM.Read(0xFFFF), 0x0E);
    EXPECT_EQ(page.Start(), 4076);
    EXPECT_EQ(page.Caret(), 19 * L + 51);
}

TEST(MemoryPageTyping, AsciiDisplayTypesIntoTheRightByteAndItsCharacterFollows) {
    Machine m;
    MemoryPage page = PageAt(m, 5, 0, 71 + 8, true);  // line 1, byte 1 high digit
    page.TypeCharacter(U'4');
    page.TypeCharacter(U'1');
    EXPECT_EQ(m.RAM.Read(0x0011), 0x41);
    EXPECT_EQ(page.Text()[71 + 53 + 1], 'A');
}

TEST(MemoryPageTyping, OtherCharactersChangeNothing) {
    Machine m;
    RecordingListener listener(m);
    m.RAM.Store(0, 0x12);
    MemoryPage page = PageAt(m, 4, 0, 5);
    const std::string before = page.Text();
    // G is the first letter after the hex digits, tried in both cases, along with a blank,
    // carriage return and backspace.
    for (char32_t ch : {U'G', U' ', U'\r', U'g', U'\x08'}) {
        EXPECT_FALSE(page.TypeCharacter(ch));
        EXPECT_EQ(page.Text(), before);
        EXPECT_EQ(page.Caret(), 5);
    }
    EXPECT_EQ(m.RAM.Read(0), 0x12);
    // The listener was there before the RAM.Store above, so this also shows that a direct store is
    // not told.
    EXPECT_TRUE(listener.heard.empty()) << "no write to tell";
    EXPECT_FALSE(page.Undoable().CanUndo());
}

TEST(MemoryPageTyping, TypedDigitsAndTheirUndoAreToldAsWritesOfTheMemoryWindow) {
    Machine m;
    RecordingListener listener(m);
    MemoryPage page = PageAt(m, 4, 0x10, 55 + 8);  // byte 0111, high digit
    page.TypeCharacter(U'1');
    page.Undo();
    // Undo writes the old byte back as an ordinary write of the window, so listeners hear the same
    // message twice and can follow both changes.
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"written 0111-0111 by MemoryWindow", "written 0111-0111 by MemoryWindow"}));
}

TEST(MemoryPageUndo, RestoresTheWholeByteOnce) {
    Machine m;
    m.RAM.Store(0x0013, 0x3A);
    MemoryPage page = PageAt(m, 4, 0, 55 + 14);  // byte 0013, high digit
    ASSERT_FALSE(page.Undoable().CanUndo());
    EXPECT_FALSE(page.Undo()) << "nothing typed yet";
    page.TypeCharacter(U'7');
    EXPECT_EQ(m.RAM.Read(0x13), 0x7A);
    EXPECT_TRUE(page.Undoable().CanUndo());
    EXPECT_TRUE(page.Undo());
    EXPECT_EQ(m.RAM.Read(0x13), 0x3A);
    EXPECT_EQ(page.Text().substr(55 + 14, 2), "3A");
    EXPECT_EQ(page.Caret(), 55 + 14);
    // The record is used up by the undo, so a second one finds nothing and leaves the byte alone.
    EXPECT_FALSE(page.Undoable().CanUndo());
    EXPECT_FALSE(page.Undo());
    EXPECT_EQ(m.RAM.Read(0x13), 0x3A);
}

TEST(MemoryPageUndo, LowDigitAndAsciiColumnFollow) {
    Machine m;
    m.RAM.Store(0x0021, 0x41);
    MemoryPage page = PageAt(m, 4, 0, 2 * 71 + 9, true);  // byte 0021, low digit
    page.TypeCharacter(U'2');
    EXPECT_EQ(page.Text()[2 * 71 + 54], 'B');
    // Moved away on purpose: Undo has to bring the caret back to the digit that was typed.
    page.SetCaret(5);
    page.Undo();
    EXPECT_EQ(m.RAM.Read(0x21), 0x41);
    EXPECT_EQ(page.Caret(), 2 * 71 + 9);
    EXPECT_EQ(page.Text()[2 * 71 + 54], 'A');
}

TEST(MemoryPageUndo, OffThePageRestoresMemoryAndKeepsThePage) {
    Machine m;
    MemoryPage page = PageAt(m, 4, 0, 5);
    page.TypeCharacter(U'9');
    // Address 0 is now off the page. Undo must still repair the memory, but has no text to rewrite
    // and no digit to put the caret on.
    page.SetStart(100);
    page.SetCaret(60);
    const std::string before = page.Text();
    page.Undo();
    EXPECT_EQ(m.RAM.Read(0), 0x00);
    EXPECT_EQ(page.Text(), before);
    EXPECT_EQ(page.Caret(), 60);
}

TEST(MemoryPageUndo, ClearedRecordNeverPlantsAnOldByte) {
    Machine m;
    MemoryPage page = PageAt(m, 4, 0, 5);
    page.TypeCharacter(U'9');
    m.RAM.Store(0, 0x55);  // a new image arrives
    // Without this call the record would still hold the 00 from before the typing, and Undo would
    // put it over the new 55H.
    page.ClearUndo();
    EXPECT_FALSE(page.Undo());
    EXPECT_EQ(m.RAM.Read(0), 0x55);
}

TEST(MemoryPageBreakpoint, ToggleTwiceRewritesTheMarker) {
    Machine m;
    RecordingListener listener(m);
    const int32_t L = 55;
    MemoryPage page = PageAt(m, 4, 0x10, L + 12);  // line 0x11, byte 2, low digit
    EXPECT_EQ(page.ToggleBreakpoint(), std::optional<bool>(true));
    // Byte 2 has its marker at column 4 + 3 * 2 = 10, whichever of its two digits the caret is on.
    EXPECT_EQ(page.Text()[L + 10], '*');
    EXPECT_TRUE(m.BreakPoints.CheckBreakPoint(0x112, 1));
    EXPECT_EQ(page.Caret(), L + 12);
    page.SetCaret(L + 11);  // same byte, high digit
    EXPECT_EQ(page.ToggleBreakpoint(), std::optional<bool>(false));
    EXPECT_EQ(page.Text()[L + 10], ' ');
    EXPECT_FALSE(m.BreakPoints.CheckBreakPoint(0x112, 1));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"set 0112 by MemoryWindow", "removed 0112 by MemoryWindow"}));
}

TEST(MemoryPageBreakpoint, AsciiDisplayTakesTheByteUnderTheCaret) {
    Machine m;
    MemoryPage page = PageAt(m, 4, 0, 3 * 71 + 50, true);
    EXPECT_EQ(page.ByteUnderCaret(), std::optional<int32_t>(0x3F));
    page.ToggleBreakpoint();
    EXPECT_TRUE(m.BreakPoints.CheckBreakPoint(0x3F, 1));
    EXPECT_EQ(page.Text()[3 * 71 + 49], '*');
}

TEST(MemoryPageBreakpoint, FullTableDrawsNoMarker) {
    Machine m;
    // Takes every slot at addresses off the page, so that the toggle below finds no room. It then
    // answers false, as it does after removing a breakpoint: either way the byte has none.
    for (int32_t a = 0; a < BreakPointList::Slots; ++a) m.ToggleBreakPoint(0x8000 + a, Origin::MemoryWindow);
    MemoryPage page = PageAt(m, 4, 0, 5);
    EXPECT_EQ(page.ToggleBreakpoint(), std::optional<bool>(false));
    EXPECT_EQ(page.Text()[4], ' ');
}

TEST(MemoryPage, EmptyPageIgnoresByteOperations) {
    Machine m;
    MemoryPage page(m);
    // SetPageLines is not called, so the page has no lines and no byte lies under the caret.
    // ToggleBreakpoint answers nullopt then, which differs from the false of a removed breakpoint.
    page.Reset();
    page.SetCaret(5);
    EXPECT_EQ(page.ByteUnderCaret(), std::nullopt);
    EXPECT_FALSE(page.TypeCharacter(U'1'));
    EXPECT_EQ(page.ToggleBreakpoint(), std::nullopt);
    EXPECT_EQ(m.BreakPoints.BreakPointCount(), 0);
    // On an empty page the keys only have to keep the top line within memory and the caret from
    // going negative.
    for (auto key : {NavigationKey::Left, NavigationKey::Right, NavigationKey::Up, NavigationKey::Down,
                     NavigationKey::PageUp, NavigationKey::PageDown, NavigationKey::Home, NavigationKey::End}) {
        page.PressKey(key);
        EXPECT_GE(page.Start(), 0);
        EXPECT_LE(page.Start(), 4095);
        EXPECT_GE(page.Caret(), 0);
    }
}

TEST(MemoryPage, RedrawShowsLaterChangesAndKeepsCaret) {
    Machine m;
    MemoryPage page = PageAt(m, 4, 0, 60);
    // Both changes go straight to the machine, past the page, and Redraw has to fetch them.
    m.RAM.Store(0x0010, 0xC3);
    m.ToggleBreakPoint(0x0011, Origin::MemoryWindow);
    page.Redraw();
    EXPECT_EQ(LineAt(page, 1).substr(0, 10), "0010 C3*00");
    EXPECT_EQ(page.Caret(), 60);
}

}  // namespace
}  // namespace tessera
