/*
 * Exercises the disassembler's text output and the helpers that read that text back. Bytes are
 * stored in a Ram, DisassembleRange turns them into lines of address, breakpoint mark and
 * instruction, and the results are compared character for character. The later tests start from
 * listing text: a caret offset is resolved to a line, the line to its address and mark position,
 * and that address to a breakpoint toggled on a Machine. Many expected numbers are offsets into
 * the literal strings, so changing a fixture's text or column widths means recounting them.
 */
#include <gtest/gtest.h>

#include "machine/tests/poke.h"
#include "machine/tests/recording_listener.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "decoder/disassembly_listing.h"

namespace tessera {
namespace {

struct ListingCase {
    const char* name;
    // Runs of bytes, each with its own start address. An instruction that crosses FFFFH is given
    // as two runs, because the loop that stores them counts the address up without wrapping it.
    std::vector<std::pair<int32_t, std::vector<int>>> memory;
    std::vector<int32_t> breakpoints;
    int32_t start;
    // Inclusive, and compared with where an instruction begins: one that starts at or below the
    // stop is printed whole, even if its operand bytes lie above it.
    int32_t stop;
    const char* expected;
};

// Some expected texts need arithmetic. The JR at 1000H is two bytes long, so its target is 1000H +
// 2 - 4 = 0FFEH. RST takes its address from bits 3 to 5 of the opcode, and FFH masked with 38H is
// 56. In the last case the indexed load fills A000H to A003H, so the two-byte DB begins at A004H
// and the breakpoint at A005H marks it through its second byte.
TEST(DisassemblyListing, FixturesMatchByteForByte) {
    // clang-format off
    const ListingCase cases[] = {
        {"zero memory", {}, {}, 0x0000, 0x0003,
         "0000    NOP\r\n0001    NOP\r\n0002    NOP\r\n0003    NOP\r\n"},
        {"start and stop on a 3-byte instruction", {{0x0100, {0x01, 0x34, 0x12}}}, {}, 0x0100, 0x0100,
         "0100    LD   BC,1234H\r\n"},
        {"stop on its second byte", {{0x0100, {0x01, 0x34, 0x12}}}, {}, 0x0100, 0x0101,
         "0100    LD   BC,1234H\r\n"},
        {"stop on its third byte", {{0x0100, {0x01, 0x34, 0x12}}}, {}, 0x0100, 0x0102,
         "0100    LD   BC,1234H\r\n"},
        {"stop on the next instruction", {{0x0100, {0x01, 0x34, 0x12}}}, {}, 0x0100, 0x0103,
         "0100    LD   BC,1234H\r\n0103    NOP\r\n"},
        {"operand bytes wrap past FFFFH", {{0xFFFE, {0x01, 0x34}}, {0x0000, {0x12}}}, {}, 0xFFFE, 0xFFFF,
         "FFFE    LD   BC,1234H\r\n"},
        {"the last address ends the run", {}, {}, 0xFFFE, 0xFFFF, "FFFE    NOP\r\nFFFF    NOP\r\n"},
        {"breakpoint on the first byte", {{0x0100, {0x01, 0x34, 0x12}}}, {0x0100}, 0x0100, 0x0103,
         "0100*   LD   BC,1234H\r\n0103    NOP\r\n"},
        {"breakpoint on the second byte", {{0x0100, {0x01, 0x34, 0x12}}}, {0x0101}, 0x0100, 0x0103,
         "0100*   LD   BC,1234H\r\n0103    NOP\r\n"},
        {"breakpoint on the third byte", {{0x0100, {0x01, 0x34, 0x12}}}, {0x0102}, 0x0100, 0x0103,
         "0100*   LD   BC,1234H\r\n0103    NOP\r\n"},
        {"breakpoint after the instruction", {{0x0100, {0x01, 0x34, 0x12}}}, {0x0103}, 0x0100, 0x0103,
         "0100    LD   BC,1234H\r\n0103*   NOP\r\n"},
        {"a breakpoint at 0000H does not mark the wrapped bytes",
         {{0xFFFE, {0x01, 0x34}}, {0x0000, {0x12}}}, {0x0000}, 0xFFFE, 0xFFFF, "FFFE    LD   BC,1234H\r\n"},
        {"relative jump with its target", {{0x1000, {0x20, 0xFC}}}, {}, 0x1000, 0x1000,
         "1000    JR   NZ,-4      ; 0FFE\r\n"},
        {"restart in decimal", {{0x2000, {0xFF}}}, {}, 0x2000, 0x2000, "2000    RST  56\r\n"},
        {"four-byte indexed load and an undefined ED code",
         {{0xA000, {0xDD, 0x36, 0x05, 0x7F, 0xED, 0x00}}}, {0xA005}, 0xA000, 0xA004,
         "A000    LD   (IX+5),7FH\r\nA004*   DB   EDH,00H\r\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Fresh memory and breakpoints for each case, so nothing carries over. The cases also
        // count on unwritten memory reading as zero, which disassembles as NOP.
        Ram ram;
        BreakPointList breakPoints;
        for (const auto& [address, bytes] : c.memory) {
            int32_t a = address;
            for (int b : bytes) ram.Store(a++, b);
        }
        // A toggle, not a set: an address given twice in a case would end up without a breakpoint.
        for (int32_t b : c.breakpoints) breakPoints.ToggleBreakPoint(b);
        const auto listing = DisassembleRange(ram, breakPoints, c.start, c.stop);
        // ASSERT rather than EXPECT, because the next line dereferences the optional. A case
        // without a listing therefore ends the whole test, while a mere text difference lets the
        // remaining cases run.
        ASSERT_TRUE(listing.has_value()) << c.name;
        EXPECT_EQ(*listing, c.expected) << c.name;
    }
}

TEST(DisassemblyListing, StopBelowStartGivesNoListing) {
    Ram ram;
    BreakPointList breakPoints;
    EXPECT_FALSE(DisassembleRange(ram, breakPoints, 0x2000, 0x1000).has_value());
}

// Covers the end of the address space: the run has to finish after the instruction at FFFFH
// although that instruction's operand continues at 0000H.
TEST(DisassemblyListing, WholeMemoryGivesOneLinePerInstruction) {
    Ram ram;
    BreakPointList breakPoints;
    Poke(ram, 0xFFFF, {0xC3});  // JP nn at FFFFH takes its operand from 0000H and 0001H
    const auto listing = DisassembleRange(ram, breakPoints, 0x0000, 0xFFFF);
    ASSERT_TRUE(listing.has_value());
    // Addresses 0000H to FFFEH give 65535 NOP lines of 13 characters (4 address, 4 mark and
    // blanks, 3 mnemonic, 2 line end). The JP line adds 20, for 851975 in total.
    EXPECT_EQ(listing->size(), 65535u * 13 + std::string("FFFF    JP   0000H\r\n").size());
    EXPECT_EQ(listing->substr(0, 13), "0000    NOP\r\n");
    EXPECT_EQ(listing->substr(listing->size() - 20), "FFFF    JP   0000H\r\n");
}

// Each setter moves the other end only when the two would cross, so start <= stop holds after
// every call. The steps build on each other: the stop of 2000H is what the lower start of 1000H
// must leave alone, and the stop of 0800H then falls below that start and pulls it down.
TEST(DisassemblyRange, SettersKeepStartNotAboveStop) {
    DisassemblyRange r;
    r.StartAddress(0x1234);
    EXPECT_EQ(r.RangeStart, 0x1234);
    EXPECT_EQ(r.RangeStop, 0x1234) << "stop raised to the new start";
    r.StopAddress(0x2000);
    r.StartAddress(0x1000);
    EXPECT_EQ(r.RangeStop, 0x2000) << "a higher stop stays";
    r.StopAddress(0x0800);
    EXPECT_EQ(r.RangeStart, 0x0800) << "start lowered to the new stop";
    EXPECT_EQ(r.RangeStop, 0x0800);
}

// Contains judges the bare address against the two ends and knows nothing of instruction lengths,
// unlike the listing, which prints the last instruction whole.
TEST(DisassemblyRange, ContainsBothEnds) {
    DisassemblyRange r;
    r.StopAddress(0x0102);
    r.StartAddress(0x0100);
    EXPECT_FALSE(r.Contains(0x00FF));
    EXPECT_TRUE(r.Contains(0x0100));
    EXPECT_TRUE(r.Contains(0x0102));
    EXPECT_FALSE(r.Contains(0x0103)) << "inside the last instruction but above the stop";
}

TEST(ListingLine, FoundFromTheCaret) {
    // The lines start at offsets 0, 13 and 36, and the text is 53 characters long. Caret 11 is
    // thus the first CR, and caret 40 lies four characters into the last line.
    const std::string text = "0000    NOP\r\n0100*   LD   BC,1234H\r\nA000    RST  56\r\n";
    const struct {
        const char* name;
        size_t caret;
        const char* address;
        // True when the caret stood below the last line and the search fell back to that line.
        bool movedUp;
    } cases[] = {
        {"caret at 0", 0, "0000", false},
        {"caret inside the first line", 7, "0000", false},
        {"caret before the first line's CR", 11, "0000", false},
        {"caret at the second line's start", 13, "0100", false},
        {"caret inside the last line", 40, "A000", false},
        {"caret on the empty line after the last", text.size(), "A000", true},
        {"caret beyond the text", text.size() + 10, "A000", true},
    };
    for (const auto& c : cases) {
        const auto line = FindListingLine(text, c.caret);
        ASSERT_TRUE(line.has_value()) << c.name;
        EXPECT_EQ(line->address, c.address) << c.name;
        EXPECT_EQ(line->movedUp, c.movedUp) << c.name;
        // lineEnd is the offset of the CR itself, not of the character after the line end.
        EXPECT_EQ(text.substr(line->lineEnd, 2), "\r\n") << c.name;
    }
}

// With a bare LF each line takes 12 characters, so the second starts at 12 and its LF is at 23.
// Text that is empty, holds only line ends or has no address yields no line instead of a default
// one.
TEST(ListingLine, LinefeedOnlyTextAndNothingToFind) {
    const std::string text = "0000    NOP\n0001    NOP\n";
    const auto line = FindListingLine(text, text.size());
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->lineStart, 12u);
    EXPECT_EQ(line->lineEnd, 23u);
    EXPECT_FALSE(FindListingLine("", 0).has_value());
    EXPECT_FALSE(FindListingLine("\r\n\r\n", 4).has_value());
    EXPECT_FALSE(FindListingLine("xyz", 1).has_value());
}

// The marks that a breakpoint toggled or cleared rewrites: the lines that
// begin with four hex digits and carry object code from column 6 on, from a
// given position on. A symbol list line, an ORG line and a rejected
// statement have an address and no object code.
TEST(ListingLine, MarkPositionsOfAnAddress) {
    // Lines start at 0, 12, 14, 43, 70, 85, 94, 124 and 131. A mark sits right after the four
    // digits, so the expected positions are 14 + 4 = 18, 85 + 4 = 89 and 131 + 4 = 135.
    const std::string text =
        "0010 START\r\n"
        "\r\n"
        "0010 3E 05         LD   A,5\r\n"
        "0010             ORG  10H\r\n"
        "  ; 0010 note\r\n"
        "0012*01\r\n"
        "0012            O  JP   (BC)\r\n"
        "0012 \r\n"
        "FFFF 00";
    const struct {
        const char* name;
        size_t from;
        // -1 selects the code lines of all addresses.
        int32_t address;
        std::vector<size_t> marks;
    } cases[] = {
        {"the line of code of an address, not the symbol or ORG line", 0, 0x10, {18}},
        {"from a line's start", 14, 0x10, {18}},
        {"from inside a line: it does not count", 15, 0x10, {}},
        {"every line of code", 14, -1, {18, 89, 135}},
        {"a marked line; not the rejected one nor the one without code", 0, 0x12, {89}},
        {"the last line, without a line end", 0, 0xFFFF, {135}},
        {"an address no line has", 0, 0x11, {}},
        {"from the end", text.size(), -1, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ListingMarkPositions(text, c.from, c.address), c.marks) << c.name;
}

// The suffix .ASM, in any letter case, selects source form: the first eight columns, address and
// mark included, give way to two tabs. Other names keep the lines as they are. Only the end of the
// name counts, and the dot is required, so "prog.asm.txt" and "ASM" are not source. Both forms
// gain one extra line end, which is all that an empty listing produces.
TEST(ListingFile, ContentBySuffix) {
    const std::string listing = "0000    NOP\r\n0001*   LD   A,05H\r\n";
    const struct {
        const char* name;
        std::string_view listing;
        const char* expected;
    } cases[] = {
        {"PROG.ASM", listing, "\t\tNOP\r\n\t\tLD   A,05H\r\n\r\n"},
        {"prog.asm", listing, "\t\tNOP\r\n\t\tLD   A,05H\r\n\r\n"},
        {"dir.asm/PROG.Asm", listing, "\t\tNOP\r\n\t\tLD   A,05H\r\n\r\n"},
        {"PROG.DIS", listing, "0000    NOP\r\n0001*   LD   A,05H\r\n\r\n"},
        {"prog.asm.txt", listing, "0000    NOP\r\n0001*   LD   A,05H\r\n\r\n"},
        {"EMPTY.ASM", "", "\r\n"},
        {"ASM", listing, "0000    NOP\r\n0001*   LD   A,05H\r\n\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(ListingFileContent(c.listing, c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

TEST(ToggleListingBreakpoint, SetsAndClearsTheLinesAddress) {
    // Shared by all cases, so their order matters: the second clears what the first set, and the
    // fourth clears what the third set. The listener check further down needs 0100H to be clear
    // again in order to hear "set".
    Machine machine;
    const std::string text = "0100    LD   BC,1234H\r\n0103    NOP\r\nA000    NOP\r\n";
    const struct {
        const char* name;
        size_t caret;
        int32_t address;
        bool set;
        size_t markPosition;
        // Unchanged while the caret is on a line. From below the last line it moves to that line's
        // end: the line starts at 36 and has 11 characters, giving 47.
        size_t caretAfter;
    } cases[] = {
        {"first line sets 0100H", 3, 0x0100, true, 4, 3},
        {"again clears it", 3, 0x0100, false, 4, 3},
        {"a line beginning with a letter", 40, 0xA000, true, 40, 40},
        {"caret below the last line takes the last line", text.size(), 0xA000, false, 40, 47},
    };
    for (const auto& c : cases) {
        const auto t = ToggleListingBreakpoint(text, c.caret, machine, Origin::Disassembler);
        ASSERT_TRUE(t.has_value()) << c.name;
        EXPECT_EQ(t->address, c.address) << c.name;
        EXPECT_EQ(t->set, c.set) << c.name;
        EXPECT_EQ(t->mark, c.set ? '*' : ' ') << c.name;
        EXPECT_EQ(t->markPosition, c.markPosition) << c.name;
        EXPECT_EQ(t->caret, c.caretAfter) << c.name;
        EXPECT_EQ(machine.BreakPoints.CheckBreakPoint(c.address, 1), c.set) << c.name;
    }
    // Each toggle is told with the origin its caller gave.
    RecordingListener listener(machine);
    ToggleListingBreakpoint(text, 3, machine, Origin::Listing);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"set 0100 by Listing"});
    EXPECT_FALSE(ToggleListingBreakpoint("", 0, machine, Origin::Disassembler).has_value());
}

TEST(ToggleListingBreakpoint, OnlyTheLinesOwnAddressCounts) {
    // A breakpoint on the instruction's second byte marks the line; the
    // toggle adds the line's own address and removing it leaves 0101H.
    Machine machine;
    machine.ToggleBreakPoint(0x0101, Origin::Disassembler);
    Ram& ram = machine.RAM;
    ram.Store(0x0100, 0x01);
    const auto listing = DisassembleRange(ram, machine.BreakPoints, 0x0100, 0x0100);
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(*listing, "0100*   LD   BC,0000H\r\n");
    auto t = ToggleListingBreakpoint(*listing, 0, machine, Origin::Disassembler);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->mark, '*');
    // The returned mark speaks for the line's own address alone. It is blank here although 0101H
    // is still set, whereas DisassembleRange marks a line for a breakpoint on any of the
    // instruction's bytes.
    t = ToggleListingBreakpoint(*listing, 0, machine, Origin::Disassembler);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->mark, ' ');
    EXPECT_TRUE(machine.BreakPoints.CheckBreakPoint(0x0101, 1));
}

TEST(ToggleListingBreakpoint, FullTableIsReportedAndNotMarked) {
    Machine machine;
    for (int32_t a = 0; a < BreakPointList::Slots; ++a) machine.ToggleBreakPoint(0x8000 + a, Origin::Disassembler);
    // Attached only after the table has been filled, so that the toggles of the loop are not among
    // the events heard.
    RecordingListener listener(machine);
    const auto t = ToggleListingBreakpoint("0000    NOP\r\n", 0, machine, Origin::Disassembler);
    // A full table still gives a result, since the line was found; set is false and the mark
    // blank. An empty optional is kept for text without a line to toggle.
    ASSERT_TRUE(t.has_value());
    EXPECT_FALSE(t->set);
    EXPECT_EQ(t->mark, ' ');
    EXPECT_EQ(listener.heard, std::vector<std::string>{"table full"});
}

}  // namespace
}  // namespace tessera
