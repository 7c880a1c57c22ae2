// The driver: symbol list, listing lines, labels, comments, status letters,
// directives, breakpoints, banners and the refresh of loaded windows.
#include <gtest/gtest.h>

#include "machine/tests/recording_listener.h"

#include "assembler/tests/assemble_helper.h"

namespace tessera {
namespace {

using testing::Assembled;
using testing::Columns;

TEST(Listing, EmptySourceGivesFourLineEnds) {
    Assembled a("");
    EXPECT_TRUE(a.ran);
    EXPECT_EQ(a.as.ListingFile(), "\r\n\r\n\r\n\r\n");
    // The window text is the banner followed by the listing: the first line end after the stars
    // closes the banner, the other four are the listing itself.
    EXPECT_EQ(a.as.WindowText(), "\r\n   *** Kész ***\r\n\r\n\r\n\r\n\r\n");
}

TEST(Listing, SymbolListFourItemsToALine) {
    Assembled a("E5: RET\r\nA1: RET\r\nC3: RET\r\nD4: RET\r\nB2: RET\r\n");
    // The list is sorted by name, not by address. Each RET takes one byte, so the addresses give
    // the source order: A1, defined second, shows 0001. An item fills 20 columns: four digits, a
    // blank and the name padded to 15.
    const std::string expected =
        "\r\n"
        "0001 A1             0004 B2             0002 C3             0003 D4             \r\n"
        "0000 E5             \r\n\r\n";
    EXPECT_EQ(a.as.ListingFile().substr(0, expected.size()), expected);
}

TEST(Listing, FullLineOfFourSymbolsIsFollowedByTwoEmptyLines) {
    Assembled a("A: RET\r\nB: RET\r\nC: RET\r\nD: RET\r\n");
    // The 82 characters skipped are the leading line end and four items of 20 columns. Of the
    // three line ends left, the first closes the full line and the other two are the empty lines.
    EXPECT_EQ(a.as.ListingFile().substr(0, 2 + 80 + 2 + 2 + 2).substr(82), "\r\n\r\n\r\n");
}

TEST(Listing, LongNamesAreCut) {
    Assembled a("ABCDEFGHIJKLM: RET\r\nABCDEFGHIJKLMNOPQRST: RET\r\nSHORTNAME12: RET\r\n");
    const std::string& f = a.as.ListingFile();
    // The symbol list keeps 14 characters of a name, so the 13 of the first fit and the 20 of the
    // second are cut after N.
    EXPECT_NE(f.find("0000 ABCDEFGHIJKLM  "), std::string::npos);
    EXPECT_NE(f.find("0001 ABCDEFGHIJKLMN "), std::string::npos);
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 3u);
    // Columns counts from 1 and includes both ends, so 20 to 32 are 13 characters: at most 11 of
    // the label, the colon and a blank. Both long names look the same here, though they are
    // different symbols.
    EXPECT_EQ(Columns(lines[0], 20, 32), "ABCDEFGHIJK: ");
    EXPECT_EQ(Columns(lines[1], 20, 32), "ABCDEFGHIJK: ");
    EXPECT_EQ(Columns(lines[2], 20, 32), "SHORTNAME12: ");
}

TEST(Listing, DjnzLineColumnByColumn) {
    Assembled a(" ORG 100H\r\nLOOP: DJNZ LOOP\r\n RET\r\n");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 3u);
    // The displacement counts from the address after the instruction: 0100H - 0102H is -2, stored
    // as FE.
    EXPECT_EQ(lines[1], "0100 10 FE         LOOP:        DJNZ LOOP            ");
    EXPECT_EQ(a.Bytes(0x100, 3), "10 FE C9");
    EXPECT_EQ(lines[2].substr(0, 4), "0102");
}

TEST(Listing, LabelAloneSharesTheNextStatementsLine) {
    Assembled a("LOOP:\r\n\r\n\r\n DEC B\r\n");
    const auto body = a.Body();
    // The label is held until a statement comes, and the empty lines between them leave no listing
    // line. The second entry is the empty one at the end.
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0], "0000 05            LOOP:        DEC  B               ");
    EXPECT_EQ(body[1], "");
}

TEST(Listing, CommentsFollowTheTextField) {
    Assembled a("START: RET ; go\r\n; alone\r\n\r\n");
    const auto body = a.Body();
    ASSERT_EQ(body.size(), 4u);
    EXPECT_EQ(body[0], "0000 C9            START:       RET                  ; go");
    // The text field fills indexes 32 to 52, so a comment starts at index 53, which is column 54.
    EXPECT_EQ(body[0].find(';'), 53u);
    EXPECT_EQ(body[1], "; alone");
    EXPECT_EQ(body[2], "");
}

TEST(Listing, WordsThatAreNoMnemonic) {
    // A misspelt mnemonic alone is a label, reported nowhere.
    Assembled a("NOPP\r\n RET\r\n");
    EXPECT_FALSE(a.as.AssemblyFailed());
    ASSERT_EQ(a.as.Symbols().size(), 1u);
    // The symbol is stored with a colon although the source has none; code that looks up Symbols
    // by name must add it.
    EXPECT_EQ(a.as.Symbols()[0].Name, "NOPP:");
    // Of two such words the first is a label, the second an unknown word.
    Assembled b("FOO BAR A,B\r\n RET\r\n");
    const auto lines = b.Statements();
    ASSERT_EQ(lines.size(), 2u);
    // The unknown word gives no bytes, so the RET after it also stands at 0000. Its operands are
    // listed with a blank between them, not the comma of the source.
    EXPECT_EQ(lines[0], "0000             X FOO:         BAR  A B             ");
    EXPECT_EQ(lines[1].substr(0, 7), "0000 C9");
    EXPECT_TRUE(b.as.AssemblyFailed());
    EXPECT_NE(b.as.WindowText().find("*** Hiba ***"), std::string::npos);
}

TEST(Listing, EndStopsBothPassesWhereverItStands) {
    Assembled a(" RET\r\n end\r\nLATER: RET\r\n");
    EXPECT_EQ(a.Statements().size(), 1u);
    // LATER is missing from the symbols, so the first pass stopped at "end"; the zero at address 1
    // shows that the second pass stored nothing there.
    EXPECT_TRUE(a.as.Symbols().empty());
    EXPECT_EQ(a.machine.RAM.Read(1), 0);
    Assembled b(" RET\r\n JP END\r\n RET\r\n");
    // END stops the source even as an operand: JP is listed without one, and the RET below it gets
    // no line.
    EXPECT_EQ(b.Statements().size(), 2u);
    EXPECT_EQ(b.machine.RAM.Read(2), 0);
}

TEST(Listing, StatusLetters) {
    // An undefined name ("U") or a bad number ("N", as 9 is no octal digit) counts as 0 and the
    // instruction keeps its full length. A refused operand ("O", as 7 is no restart address) or an
    // unknown word ("X") gives no bytes at all.
    struct Case {
        const char* statement;
        char status;
        const char* bytes;
        const char* text;
    } cases[] = {
        {"CALL NZ,NOWHERE", 'U', "C4 00 00", "CALL NZ,NOWHERE"},
        {"AND 19O", 'N', "E6 00", "AND  19O"},
        {"RST 7", 'O', "", "RST  7"},
        {"FOO A,B", 'X', "", "FOO  A B"},
        {"RET", ' ', "C9", "RET"},
    };
    for (const auto& c : cases) {
        // The label in front is needed for the FOO row: without it FOO would itself be taken as
        // the label and A as the unknown word.
        Assembled a(std::string("L: ") + c.statement + "\r\n");
        const auto lines = a.Statements();
        ASSERT_EQ(lines.size(), 1u) << c.statement;
        EXPECT_EQ(lines[0][17], c.status) << c.statement;
        std::string bytes = Columns(lines[0], 6, 17);
        // In a blank field find_last_not_of returns npos, and npos + 1 is 0, so the whole string
        // is erased and equals the "" of the rows without bytes.
        bytes.erase(bytes.find_last_not_of(' ') + 1);
        EXPECT_EQ(bytes, c.bytes) << c.statement;
        std::string text = lines[0].substr(32);
        text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_EQ(text, c.text) << c.statement;
        EXPECT_EQ(a.as.AssemblyFailed(), c.status != ' ') << c.statement;
        EXPECT_EQ(a.as.Banner(), c.status != ' ' ? "\r\n   *** Hiba ***\r\n" : "\r\n   *** Kész ***\r\n")
            << c.statement;
    }
}

TEST(Listing, MissingOperandsDoNotSwallowTheNextLine) {
    for (const char* word :
         {"AND", "INC", "JP",  "CALL", "JR",     "DJNZ",   "RST",   "PUSH",     "POP", "EX",  "IM",
          "IN",  "OUT", "SLA", "SRL",  "JP NZ,", "EX AF,", "IN A,", "OUT (C),", "DS",  "ORG", "X EQU"}) {
        Assembled a(std::string(" ") + word + "\r\n RET\r\n RET\r\n");
        const auto lines = a.Statements();
        // A statement that took its line end as an operand would join the first RET to its own
        // line and leave fewer than three. Which letter the faulty line gets differs by word, so
        // only a non-blank one is asked for.
        ASSERT_EQ(lines.size(), 3u) << word;
        EXPECT_NE(lines[0][17], ' ') << word;
        EXPECT_EQ(Columns(lines[1], 33, 35), "RET") << word;
        EXPECT_EQ(Columns(lines[1], 6, 7), "C9") << word;
        EXPECT_TRUE(a.as.AssemblyFailed()) << word;
    }
}

TEST(Listing, BreakpointDirective) {
    // BRK takes its line end and the empty lines after it; the next
    // statement carries the breakpoint mark and the label before BRK.
    Assembled a(" RET\r\nHERE: BRK\r\n\r\n\r\n RET\r\n RET\r\n");
    auto body = a.Body();
    ASSERT_EQ(body.size(), 4u);
    // The mark takes index 4, right after the address. BRK has no line of its own, so the RET
    // below it is the second entry.
    EXPECT_EQ(body[1], "0001*C9            HERE:        RET                  ");
    EXPECT_EQ(body[2].substr(0, 5), "0002 ");
    EXPECT_TRUE(a.machine.BreakPoints.CheckBreakPoint(1, 1));
    EXPECT_FALSE(a.as.AssemblyFailed());
    // A comment on the BRK line becomes a listing line of its own.
    Assembled b(" BRK ; stop\r\n RET\r\n");
    body = b.Body();
    ASSERT_EQ(body.size(), 3u);
    EXPECT_EQ(body[0], "; stop");
    EXPECT_EQ(body[1].substr(0, 7), "0000*C9");
    // A second BRK at the same address removes the breakpoint again.
    Assembled c(" BRK\r\n BRK\r\n RET\r\n");
    EXPECT_FALSE(c.machine.BreakPoints.CheckBreakPoint(0, 1));
    EXPECT_EQ(c.Statements()[0][4], ' ');
}

TEST(Listing, ABreakpointMarksOnlyLinesWithObjectCode) {
    // BRK sets its breakpoint at the address of the next statement; ORG and
    // DS there step over it without bytes, so their lines carry no mark,
    // and neither does the code after them, which lies elsewhere.
    const struct {
        const char* source;
        std::vector<std::string> marks;  // column 5 of each statement line
    } cases[] = {
        {" BRK\r\n DS 2\r\n NOP\r\n", {" ", " "}},
        {" BRK\r\n ORG 10H\r\n NOP\r\n", {" ", " "}},
        {" BRK\r\nX EQU 5\r\n ORG 0\r\n NOP\r\n", {" ", " ", "*"}},
        {" NOP\r\n BRK\r\n DS 1\r\n LD A,1\r\n", {" ", " ", " "}},
        {" BRK\r\n LD A,1\r\n DS 1\r\n", {"*", " "}},
    };
    // In the third row EQU and ORG 0 leave the counter at 0000, where BRK set its breakpoint, so
    // NOP still gets the mark. In the fourth the breakpoint is at 0001, but DS 1 moves LD to 0002.
    for (const auto& c : cases) {
        Assembled a(c.source);
        EXPECT_FALSE(a.as.AssemblyFailed()) << c.source;
        std::vector<std::string> marks;
        for (const std::string& line : a.Statements()) marks.push_back(line.substr(4, 1));
        EXPECT_EQ(marks, c.marks) << c.source;
    }
}

TEST(Listing, EveryAssemblyStartsFreshAndClearsBreakpoints) {
    Machine m;
    SourceAssembler as(m);
    m.BreakPoints.ToggleBreakPoint(0x1234);
    // AssembleSource returns true even though RST 7 is refused: the result tells that the assembly
    // ran, AssemblyFailed whether a line was faulty. The breakpoint set by hand is gone and the
    // one from BRK stays, despite the failure.
    ASSERT_TRUE(as.AssembleSource(" BRK\r\n RST 7\r\n"));
    EXPECT_TRUE(as.AssemblyFailed());
    EXPECT_FALSE(m.BreakPoints.CheckBreakPoint(0x1234, 1));
    EXPECT_TRUE(m.BreakPoints.CheckBreakPoint(0, 1));
    ASSERT_TRUE(as.AssembleSource(" RET\r\n"));
    EXPECT_FALSE(as.AssemblyFailed());
    EXPECT_EQ(as.Banner(), "\r\n   *** Kész ***\r\n");
    EXPECT_FALSE(m.BreakPoints.CheckBreakPoint(0, 1));
}

TEST(Listing, AnAssemblyTellsItsClearedBreakpointsAndItsEndAsOneWriteOfAllMemory) {
    // A failed assembly still reports the whole memory as written, only under another origin. A
    // "#" right after a line end brings no report at all, not even of cleared breakpoints.
    struct Case {
        const char* source;
        std::vector<std::string> heard;
    } cases[] = {
        {" RET\r\n", {"cleared by Assembly", "written 0000-FFFF by Assembly"}},
        {" RST 7\r\n", {"cleared by Assembly", "written 0000-FFFF by FailedAssembly"}},
        {" BRK\r\n RET\r\n", {"cleared by Assembly", "set 0000 by Assembly", "written 0000-FFFF by Assembly"}},
        {"\r\n#BAD\r\n", {}},
    };
    for (const auto& c : cases) {
        Machine m;
        RecordingListener listener(m);
        SourceAssembler as(m);
        as.AssembleSource(c.source);
        EXPECT_EQ(listener.heard, c.heard) << c.source;
    }
}

TEST(Listing, ListingWindowSeesSymbolListThenBannerAndProgressEndsAtZero) {
    Machine m;
    SourceAssembler as(m);
    std::vector<std::string> shown;
    std::vector<int> progress;
    as.ShowListingText = [&](const std::string& t) { shown.push_back(t); };
    as.Progress = [&](int p) { progress.push_back(p); };
    as.AssembleSource("A: RET\r\n");
    ASSERT_GE(shown.size(), 3u);
    // The window is first given an empty text, then the symbol list alone, and last the banner
    // with the full listing. Other texts may come in between, so the last two are counted from the
    // end.
    EXPECT_EQ(shown.front(), "");
    EXPECT_EQ(shown[shown.size() - 2], "\r\n0000 A              \r\n\r\n");
    EXPECT_EQ(shown.back(), as.WindowText());
    ASSERT_FALSE(progress.empty());
    // Progress must finish at 0, not at 100.
    EXPECT_EQ(progress.back(), 0);
    for (int p : progress) EXPECT_LE(p, 100);
}

TEST(Listing, TheWindowsMayRepaintAfterEveryListingLine) {
    Machine m;
    SourceAssembler as(m);
    std::vector<size_t> listedAtRepaint;
    as.Repaint = [&] { listedAtRepaint.push_back(as.ListingFile().size()); };
    as.AssembleSource(" NOP\r\n NOP\r\n NOP\r\n");
    // Each statement's line is in the listing before the windows repaint.
    size_t grew = 0;
    // Only repaints that find a longer listing than the one before count. A listing written in one
    // go at the end would grow once, not three times.
    for (size_t k = 1; k < listedAtRepaint.size(); ++k)
        if (listedAtRepaint[k] > listedAtRepaint[k - 1]) ++grew;
    EXPECT_GE(grew, 3u);
}

TEST(Listing, HashAndOddWordsEndTheAssembly) {
    struct Case {
        const char* source;
        const char* statusLine;
    } cases[] = {
        {"#INCLUDE foo.asm\r\n RET\r\n", "X"},
        {" # \r\n RET\r\n", "X"},
        {" AND #5\r\n RET\r\n", "U"},
        {" \"str\" RET\r\n RET\r\n", "X"},
    };
    for (const auto& c : cases) {
        Assembled a(c.source);
        ASSERT_TRUE(a.ran) << c.source;
        const auto lines = a.Statements();
        // The odd word spoils its own line only: reading goes on, and the RET of the next line is
        // still the last statement. "#5" is treated like an undefined name, hence "U".
        ASSERT_GE(lines.size(), 2u) << c.source;
        EXPECT_EQ(std::string(1, lines[0][17]), c.statusLine) << c.source;
        EXPECT_EQ(Columns(lines.back(), 33, 35), "RET") << c.source;
        EXPECT_TRUE(a.as.AssemblyFailed()) << c.source;
    }
}

TEST(Listing, LabelNamedLikeAnInstruction) {
    Assembled a("RET: RET\r\n RET\r\n JP RET\r\n");
    EXPECT_FALSE(a.as.AssemblyFailed());
    // The colon makes the first RET a label, the second is the instruction, and JP RET takes the
    // label's value 0000.
    EXPECT_EQ(a.Bytes(0, 5), "C9 C9 C3 00 00");
    ASSERT_EQ(a.as.Symbols().size(), 1u);
    EXPECT_EQ(a.as.Symbols()[0].Name, "RET:");
    // A register name as a label cannot be used as an operand: not accepted.
    Assembled b("B: RET\r\n JP B\r\n");
    EXPECT_TRUE(b.as.AssemblyFailed());
    EXPECT_EQ(b.Statements()[1][17], 'O');
}

TEST(Listing, LocationCounterBeyondSixtyFourKilobytesWraps) {
    // Code past FFFFH goes on at 0000H; the listing shows the low 16 bits.
    Assembled a(" ORG 0FFFFH\r\n JP 1234H\r\n ORG 7FFFFFFFH\r\n DS 10\r\n RET\r\n");
    // JP starts at FFFFH, so only its opcode fits there; the address bytes 34 and 12 go to 0000H
    // and 0001H.
    EXPECT_EQ(a.machine.RAM.Read(0xFFFF), 0xC3);
    EXPECT_EQ(a.Bytes(0, 2), "34 12");
    const auto lines = a.Statements();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].substr(0, 4), "FFFF");
    // 7FFFFFFFH + 10 is 80000009H, beyond the largest signed 32-bit number. Its low 16 bits, 0009,
    // are both the address shown and the one the RET is stored at.
    EXPECT_EQ(lines[4].substr(0, 7), "0009 C9");
    EXPECT_EQ(a.machine.RAM.Read(9), 0xC9);
}

TEST(Listing, DeeplyNestedParenthesesAreABadNumber) {
    // The parentheses are balanced and the value would be 2, so it is the depth of 500 alone that
    // makes the operand bad. The assembly must still run to its end and mark the line.
    const std::string deep = std::string(500, '(') + "1+1" + std::string(500, ')');
    Assembled a(" AND " + deep + "\r\n RET\r\n");
    ASSERT_TRUE(a.ran);
    EXPECT_NE(a.Statements()[0][17], ' ');
    EXPECT_TRUE(a.as.AssemblyFailed());
}

}  // namespace
}  // namespace tessera
