#pragma once
// Shared helpers of the assembler tests: assemble a text headless through
// the public front and look at the listing body line by line. The tests of
// the inside use assembler/tests/inside_helper.h.
#include <string>
#include <vector>

#include "assembler/assembler.h"
#include "number_text/hex.h"
#include "number_text/number_parse.h"

namespace tessera::testing {

struct Assembled {
    Machine machine;
    SourceAssembler as{machine};
    bool ran = false;

    explicit Assembled(const std::string& text, IncludeReader reader = {}) {
        as.ReadInclude = std::move(reader);
        ran = as.AssembleSource(text);
    }

    // The listing body: the lines after the symbol list, without CR LF.
    std::vector<std::string> Body() const {
        const std::string& f = as.ListingFile();
        // The empty line, 20 characters per symbol, a line end after every
        // fourth, and two line ends.
        const size_t n = as.Symbols().size();
        const size_t start = 2 + 20 * n + 2 * (n / 4) + 4;
        std::vector<std::string> lines;
        size_t p = start;
        while (p < f.size()) {
            size_t e = f.find("\r\n", p);
            if (e == std::string::npos) e = f.size();
            lines.push_back(f.substr(p, e - p));
            p = e + 2;
        }
        return lines;
    }
    // The listing lines that carry a statement (they begin with an address).
    std::vector<std::string> Statements() const {
        std::vector<std::string> out;
        for (auto& l : Body())
            if (l.size() > 32 && l[0] != ';') out.push_back(l);
        return out;
    }
    std::string Bytes(int32_t from, int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) {
            if (i) s += ' ';
            s += Hex2(machine.RAM.Read(from + i));
        }
        return s;
    }
    // The last line that carries a statement: its address, its bytes as
    // listed (columns 6 to 17, without the blanks after them), the bytes RAM
    // holds there, and its status letter.
    struct Line {
        std::string address, bytes, stored;
        char status = ' ';
    };
    Line LastStatement() const {
        const auto lines = Statements();
        if (lines.empty()) return {};
        const std::string& line = lines.back();
        Line l{line.substr(0, 4), line.substr(5, 12), "", line[17]};
        l.bytes.erase(l.bytes.find_last_not_of(' ') + 1);
        l.stored = Bytes(HexToLong(l.address), static_cast<int>(l.bytes.size() + 1) / 3);
        return l;
    }
    // The sorted symbol table as one text: "|" then "NAME:XXXX|" per entry.
    std::string SymbolTable() const {
        std::string t = "|";
        for (const Symbol& s : as.Symbols()) t += s.Name + Hex4(static_cast<uint32_t>(s.Value)) + "|";
        return t;
    }
};

// Columns of a listing line (1-based as in the listing's description).
inline std::string Columns(const std::string& line, size_t first, size_t last) {
    if (line.size() < first) return "";
    return line.substr(first - 1, last - first + 1);
}

}  // namespace tessera::testing
