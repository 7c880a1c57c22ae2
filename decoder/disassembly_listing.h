#pragma once
// The disassembly listing: a range of RAM as text, one instruction a line,
// each line headed by its address and a breakpoint mark. GUI-free; the
// disassembler window shows the text, holds the range and reacts to the
// user, everything else lives here so that it can be tested headless. (The
// four-digit overtype address boxes are platform::HexAddressBox.)
//
// Line format (columns from 1):
//   1-4   address of the instruction's first byte, 4 upper-case hex digits
//   5     "*" when a breakpoint lies on one of the instruction's bytes
//   6-8   three blanks
//   9-    the instruction text in the disassembler's style
// Every line, the last one included, ends in CR LF.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/breakpoints.h"
#include "machine/machine.h"
#include "machine/ram.h"

namespace tessera {

// The address range of the listing. Both ends hold 0 to FFFFH; the
// setters keep the start not above the stop, while editing a single
// address box may leave the start above the stop (a run then lists nothing).
struct DisassemblyRange {
    int32_t RangeStart = 0;
    int32_t RangeStop = 0;

    // Sets RangeStart to v, raising RangeStop to v when it is lower.
    void StartAddress(int32_t v);
    // Sets RangeStop to v, lowering RangeStart to v when it is higher.
    void StopAddress(int32_t v);
    // Whether m lies in the range, both ends included.
    bool Contains(int32_t m) const { return m >= RangeStart && m <= RangeStop; }
};

// One listing line without its line break.
std::string DisassemblyLine(int32_t address, bool marked, std::string_view instructionText);

// The listing of every instruction that starts from start up to stop,
// in increasing address order. The last instruction is listed whole even
// when its bytes reach beyond stop (beyond FFFFH its bytes come from
// 0000H on). A stop below the start gives no listing at all.
std::optional<std::string> DisassembleRange(const Ram& ram, const BreakPointList& breakPoints, int32_t start,
                                            int32_t stop);

// The listing line that Toggle breakpoint works on, found from the caret.
struct ListingLineAt {
    size_t lineStart;     // index of the line's first character
    size_t lineEnd;       // index of its line break (or the text's end)
    bool movedUp;         // the caret stood on a line without an address
    std::string address;  // columns 1 to 4
};

// Whether the text's first line (the one with no LF before it) can be the
// line found. In a disassembly it is the first instruction; an assembly
// listing begins with an empty line and its banner, and a caret on its first
// line, or on lines above which no other line qualifies, finds nothing.
enum class FirstListingLine { Counts, Ignored };

// The line holding position caret of text: the line after the last LF
// before caret. When that line does not begin with a hex digit (the empty
// line after the final line break, a comment line of an assembly listing),
// the nearest line above that does is taken. Nothing is found in an empty
// text or one with no such line.
std::optional<ListingLineAt> FindListingLine(std::string_view text, size_t caret,
                                             FirstListingLine first = FirstListingLine::Counts);

// Toggle breakpoint on the listing line at caret (see FindListingLine):
// the line's address, read by the assembler's number parser from "0", its
// four digits and "h" (the "0" lets the digits begin with a letter), is
// toggled in the machine's breakpoint list. The disassembler then writes
// mark ("*" when the address is now a breakpoint, else " ") at
// markPosition, column 5 of that line (an assembly listing marks its lines
// of object code at the address instead, see ListingMarkPositions), and
// the window puts the caret at caret: where it was, or at the end of the
// toggled line when the caret stood on a line without an address (below
// the last line, a comment line). A line too short to have a column 5 gets
// no mark (markPosition npos).
struct ListingToggle {
    int32_t address;
    bool set;
    size_t markPosition;
    char mark;
    size_t caret;
};
std::optional<ListingToggle> ToggleListingBreakpoint(std::string_view text, size_t caret, Machine& machine, Origin by,
                                                     FirstListingLine first = FirstListingLine::Counts);

// The positions of column 5, where the mark goes, of the lines of an
// assembly listing that carry object code: four hex digits of address in
// columns 1 to 4 and the first byte's two hex digits in columns 6 and 7. Of
// those whose address is address, or of all of them when address is -1.
// Only the lines that begin at or after from count. A line without object
// code (ORG, EQU, DS, a rejected statement) never carries a mark: the
// processor stops at the first byte of an instruction, and that is the line
// that shows it. So a listing follows every breakpoint toggled or cleared,
// in the listing itself or elsewhere.
std::vector<size_t> ListingMarkPositions(std::string_view text, size_t from, int32_t address);

// The listing as assembler source: columns 1 to 8 of every line (address,
// mark and blanks) become two tabs, leaving the instruction text.
std::string ListingAsAssemblerSource(std::string_view listing);

// What Save as writes for a listing under fileName: a name ending in
// ".ASM" (any case) gets the assembler-source form, every other name the
// listing as shown; either is followed by one more CR LF.
std::string ListingFileContent(std::string_view listing, std::string_view fileName);

}  // namespace tessera
