// z80tool disasm: decodes a binary file with the program's instruction
// decoder and prints one line per instruction:
//   AAAA  BB BB BB BB  TEXT
// The file is loaded into an otherwise zeroed 64 KB memory at the origin
// (wrapping past FFFFH like the memory does); the listing runs from the
// start address while the instruction address is not above the end address.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "decoder/decoder.h"
#include "machine/ram.h"
#include "number_text/hex.h"
#include "tools/z80tool/command.h"

namespace {

// "1234", "1234H", "0x1234": a 16-bit hex address.
std::optional<int32_t> ParseAddress(std::string text) {
    // The prefix goes only when something follows it, so a bare "0x" keeps its x and fails as a
    // digit below. Both marks may appear together: "0x1234H" becomes "1234".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = text.substr(2);
    if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.pop_back();
    // Five characters leave room for a leading zero, as in "0FFFFH"; the range check after the
    // loop turns away "12345". The limit also keeps value at or below FFFFFH, so it cannot
    // overflow.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int32_t value = 0;
    // clang-format off
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return std::nullopt;
        value = value * 16 + digit;
    }
    // clang-format on
    if (value > 0xFFFF) return std::nullopt;
    return value;
}

int Usage() {
    std::cerr
        << "usage: z80tool disasm FILE [--style disassembler|registers] [--origin ADDR] [--start ADDR] [--end ADDR]\n"
           "  ADDR in hex (1234, 1234H or 0x1234); the origin defaults to 0000, the start to the origin,\n"
           "  the end to the file's last byte (at most FFFF)\n";
    return 2;
}

int Disassemble(const std::vector<std::string>& args) {
    std::string file;
    tessera::DecodeStyle style = tessera::DecodeStyle::DisassemblerStyle;
    int32_t origin = 0;
    // Left empty until given: an absent start means the origin, which may come later on the
    // command line, so both defaults are worked out after the loop.
    std::optional<int32_t> start, end;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--style" && hasValue) {
            const std::string& value = args[++i];
            if (value == "disassembler")
                style = tessera::DecodeStyle::DisassemblerStyle;
            else if (value == "registers")
                style = tessera::DecodeStyle::RegistersStyle;
            else
                return Usage();
        } else if ((arg == "--origin" || arg == "--start" || arg == "--end") && hasValue) {
            const std::optional<int32_t> value = ParseAddress(args[++i]);
            if (!value) {
                std::cerr << "z80tool disasm: not a hex address from 0000 to FFFF: " << args[i] << "\n";
                return 2;
            }
            if (arg == "--origin")
                origin = *value;
            else if (arg == "--start")
                start = value;
            else
                end = value;
        } else if (file.empty() && !arg.empty() && arg[0] != '-') {
            // Only the first argument without a leading dash becomes the file. A second one, an
            // unknown option or an option lacking its value ends in the usage text.
            file = arg;
        } else {
            return Usage();
        }
    }
    if (file.empty()) return Usage();

    const std::optional<std::string> read = z80tool::ReadInputFile(file, tessera::Ram::Size, "disasm");
    if (!read) return 1;
    const std::string& bytes = *read;
    // An empty file has no last byte to end at, so nothing is listed and the run succeeds; with
    // --end the zeroed memory is listed instead.
    if (bytes.empty() && !end) return 0;

    tessera::Ram ram;
    for (size_t k = 0; k < bytes.size(); ++k)
        ram.Store(origin + static_cast<int32_t>(k), static_cast<unsigned char>(bytes[k]));

    const int32_t first = start.value_or(origin);
    // Three bytes at origin 0100 end at 0100 + 3 - 1 = 0102. For 32 bytes at FFF0 the sum is
    // 1000F, which is cut to FFFF, so the bytes that wrapped round to 0000 lie outside the default
    // range.
    const int32_t last = end.value_or(std::min<int32_t>(origin + static_cast<int32_t>(bytes.size()) - 1, 0xFFFF));
    // A start past the file's last byte also lands here when no end is given.
    if (last < first) {
        std::cerr << "z80tool disasm: the end address lies before the start address\n";
        return 2;
    }

    tessera::DecodedInstruction decoded;
    std::string listing;
    // The end bounds where an instruction starts, not where it finishes: a three-byte one at the
    // end address is printed whole.
    for (int32_t address = first; address <= last; address += decoded.InstructionLength) {
        tessera::DisassembleInstruction(ram, address, style, decoded);
        tessera::AppendHex(listing, static_cast<uint32_t>(address), 4);
        listing += ' ';
        // Four columns are filled whatever the length, so a two-byte instruction leaves six blanks
        // and the text stays aligned.
        for (int k = 0; k < 4; ++k) {
            listing += ' ';
            if (k < decoded.InstructionLength)
                tessera::AppendHex(listing, static_cast<uint32_t>(ram.Read(address + k)), 2);
            else
                listing += "  ";
        }
        listing += "  ";
        listing += decoded.InstructionText;
        listing += '\n';
    }
    // The empty file name selects the standard output.
    return z80tool::WriteOutput({}, listing, "disasm") ? 0 : 1;
}

const z80tool::Command reg{
    "disasm", "FILE [--style disassembler|registers] [--origin ADDR] [--start ADDR] [--end ADDR]", Disassemble};

}  // namespace
