/*
 * Turns a stretch of memory into listing text and finds addresses and breakpoint marks again in
 * such text. DisassembleRange steps from instruction to instruction and DisassemblyLine lays out
 * the columns; the functions after them work from text alone and count on those columns, with the
 * address first and the mark at column 4. ToggleListingBreakpoint is the one that changes the
 * machine. It edits no text, but returns the position and character for its caller to write.
 */
#include "decoder/disassembly_listing.h"

#include <algorithm>

#include "decoder/decoder.h"
#include "number_text/hex.h"
#include "number_text/number_parse.h"

namespace tessera {

namespace {

bool IsListingHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Keeps RangeStart <= RangeStop by dragging the other end along: with 100 to 200, a start of 300
// gives 300 to 300.
void DisassemblyRange::StartAddress(int32_t v) {
    RangeStart = v;
    if (RangeStop < v) RangeStop = v;
}

void DisassemblyRange::StopAddress(int32_t v) {
    RangeStop = v;
    if (v < RangeStart) RangeStart = v;
}

// Both mark fields are four characters wide, so setting or clearing a mark shifts nothing and the
// instruction begins at column 8: "1000*   NOP". ListingAsAssemblerSource cuts at that column.
std::string DisassemblyLine(int32_t address, bool marked, std::string_view instructionText) {
    std::string line = Hex4(static_cast<uint32_t>(address));
    line += marked ? "*   " : "    ";
    line += instructionText;
    return line;
}

std::optional<std::string> DisassembleRange(const Ram& ram, const BreakPointList& breakPoints, int32_t start,
                                            int32_t stop) {
    if (stop < start) return std::nullopt;
    std::string listing;
    // About 26 characters a line on average; one reservation for the
    // whole run keeps a full 64K listing from reallocating.
    listing.reserve(static_cast<size_t>(stop - start + 1) * 26);
    DecodedInstruction d;
    // Only the first byte must lie within stop, so a longer instruction beginning there is listed
    // whole. The loop ends because a length is at least 1.
    for (int32_t a = start; a <= stop;) {
        DisassembleInstruction(ram, a, DecodeStyle::DisassemblerStyle, d);
        listing += DisassemblyLine(a, breakPoints.CheckBreakPoint(a, d.InstructionLength), d.InstructionText);
        listing += "\r\n";
        a += d.InstructionLength;
    }
    return listing;
}

std::optional<ListingLineAt> FindListingLine(std::string_view text, size_t caret, FirstListingLine first) {
    if (text.empty()) return std::nullopt;
    caret = std::min(caret, text.size());
    // First character of the caret's line.
    const size_t lf = caret == 0 ? std::string_view::npos : text.rfind('\n', caret - 1);
    size_t lineStart = lf == std::string_view::npos ? 0 : lf + 1;
    bool movedUp = false;
    for (;;) {
        // Tested before the digit check, so an ignored first line is refused even when it begins
        // with an address.
        if (lineStart == 0 && first == FirstListingLine::Ignored) return std::nullopt;
        if (lineStart < text.size() && IsListingHexDigit(text[lineStart])) break;
        if (lineStart == 0) return std::nullopt;
        movedUp = true;
        // lineStart - 1 is the line feed ending the line above, so the search begins one before
        // it; the guard prevents wrapping below zero.
        const size_t above = lineStart >= 2 ? text.rfind('\n', lineStart - 2) : std::string_view::npos;
        lineStart = above == std::string_view::npos ? 0 : above + 1;
    }
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    if (lineEnd > lineStart && text[lineEnd - 1] == '\r') --lineEnd;
    return ListingLineAt{lineStart, lineEnd, movedUp,
                         std::string(text.substr(lineStart, std::min<size_t>(4, lineEnd - lineStart)))};
}

std::optional<ListingToggle> ToggleListingBreakpoint(std::string_view text, size_t caret, Machine& machine, Origin by,
                                                     FirstListingLine first) {
    const auto line = FindListingLine(text, caret, first);
    if (!line) return std::nullopt;
    const int32_t address = value("0" + line->address + "h");
    const bool set = machine.ToggleBreakPoint(address, by);
    // Column 5 exists in every listing line; a shorter line gets no mark.
    const size_t markPosition = line->lineEnd - line->lineStart >= 5 ? line->lineStart + 4 : std::string_view::npos;
    // After moving up, the caret goes to the end of the line found; otherwise it stays, limited to
    // the text.
    return ListingToggle{address, set, markPosition, set ? '*' : ' ',
                         line->movedUp ? line->lineEnd : std::min(caret, text.size())};
}

// A negative address collects the marks of all lines that qualify. Lines made by DisassemblyLine
// don't, as they have blanks at columns 5 and 6.
std::vector<size_t> ListingMarkPositions(std::string_view text, size_t from, int32_t address) {
    std::vector<size_t> marks;
    // A line that began before from does not count.
    size_t lineStart = from == 0 || from > text.size() || text[from - 1] == '\n' ? from : text.find('\n', from);
    while (lineStart < text.size()) {
        // When from was inside a line, the first pass stands on that line's feed, sees an empty
        // line and steps past it.
        size_t next = text.find('\n', lineStart);
        if (next == std::string_view::npos) next = text.size();
        const size_t lineEnd = next > lineStart && text[next - 1] == '\r' ? next - 1 : next;
        const std::string_view head = text.substr(lineStart, 4);
        // The length test must come first: it keeps the two index accesses inside the line.
        const bool hasObjectCode = lineEnd - lineStart >= 7 && IsListingHexDigit(text[lineStart + 5]) &&
                                   IsListingHexDigit(text[lineStart + 6]);
        if (hasObjectCode && std::all_of(head.begin(), head.end(), IsListingHexDigit) &&
            (address < 0 || value("0" + std::string(head) + "h") == address))
            marks.push_back(lineStart + 4);
        lineStart = next == text.size() ? next : next + 1;
    }
    return marks;
}

std::string ListingAsAssemblerSource(std::string_view listing) {
    std::string out;
    out.reserve(listing.size());
    size_t pos = 0;
    while (pos < listing.size()) {
        size_t end = listing.find("\r\n", pos);
        const bool hasBreak = end != std::string_view::npos;
        if (!hasBreak) end = listing.size();
        const std::string_view line = listing.substr(pos, end - pos);
        if (!line.empty()) {
            out += "\t\t";
            // Drops address and mark, so "0000    NOP" becomes two tabs and "NOP"; a line under 8
            // characters leaves just the tabs.
            out += line.substr(std::min<size_t>(8, line.size()));
        }
        if (hasBreak) out += "\r\n";
        pos = hasBreak ? end + 2 : end;
    }
    return out;
}

std::string ListingFileContent(std::string_view listing, std::string_view fileName) {
    bool assemblerSource = false;
    if (fileName.size() >= 4) {
        std::string suffix(fileName.substr(fileName.size() - 4));
        for (char& c : suffix) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        assemblerSource = suffix == ".ASM";
    }
    std::string content = assemblerSource ? ListingAsAssemblerSource(listing) : std::string(listing);
    content += "\r\n";
    return content;
}

}  // namespace tessera
