// A corpus in the editor assembler's syntax gives the same bytes as pasmo
// (an independent assembler) where the two syntaxes meet: every row of the
// pattern table with operands that change from row to row, labels, EQU
// names, numbers in each radix and the directives.
#include <algorithm>
#include <cctype>

#include "editor/tests/assembler_cases.h"
#include "editor/tests/pasmo_syntax.h"
#include "tools/z80tool/tests/run_tool.h"

namespace editor_test {
namespace {

namespace test = tessera::test;

std::string Corpus() {
    std::string source =
        "        ORG 0\r\n"
        "COUNT   EQU 10\r\n"
        "PORT    EQU 0FEH\r\n"
        "START:  LD B,COUNT\r\n"
        "LOOP:   OUT (PORT),A\r\n"
        "        DJNZ,LOOP\r\n"
        "        JR NZ,START\r\n"
        "        JR FAR\r\n"
        "        JP START ; back\r\n"
        "        CALL PE,FAR\r\n"
        "        LD A,11110000B\r\n"
        "        LD C,200D\r\n"
        "        LD HL,0ABCDH\r\n"
        "        LD (IX+-128),127\r\n"
        "        DEFB 1,0FFH,'A',';',11B\r\n"
        "        DEFW 1234H\r\n"
        "        DEFM \"Hi there\",0\r\n"
        "        DEFM \"no zero\"\r\n"
        "        DEFS 3\r\n"
        "FAR:    RET\r\n";
    for (std::size_t i = 0; i < mnemonic_table.size(); ++i) {
        const int k = static_cast<int>(i);
        const Operands values = {(k * 37 + 11) & 0xFF, (k * 1237 + 5) & 0xFFFF, (k * 13) % 256 - 128,
                                 (k * 7) % 256 - 128};
        source += "        " + Instantiate(mnemonic_table[i], values).source + "\r\n";
    }
    return source;
}

TEST(AssemblerPasmo, SameBytesAsPasmo) {
    const std::string source = Corpus();
    const Assembled ours(source);
    ASSERT_EQ(ours.result, assembly_result::code_built) << ours.FirstError() << "\n" << ours.report.errors.at(1);

    const test::TempDir dir("editor-asm-pasmo");
    const std::string corpus = dir.Write("corpus.asm", PasmoSource(source)).string();
    const std::string binary = (dir.Path() / "corpus.bin").string();
    const test::ToolRun pasmo = test::RunProgram(TESSERA_PASMO, {"--bin", corpus, binary});
    ASSERT_EQ(pasmo.status, 0) << pasmo.output << pasmo.errors;
    const std::string theirs = test::ReadFile(binary);
    ASSERT_GT(theirs.size(), 1400u);
    for (std::size_t i = 0; i < theirs.size(); ++i)
        ASSERT_EQ(ours.memory[i], static_cast<uint8_t>(theirs[i])) << "byte " << i;
    EXPECT_EQ(std::count(ours.memory.begin() + static_cast<std::ptrdiff_t>(theirs.size()), ours.memory.end(), 0),
              static_cast<std::ptrdiff_t>(0x10000 - theirs.size()));
}

// ---- Every way of writing an operand ------------------------------------

// What a placeholder of a pattern text takes.
enum class Holder { Byte, StrictByte, Word, Displacement, Relative };

Holder HolderOf(std::string_view pattern, std::string_view placeholder) {
    if (placeholder == "nn") return Holder::Word;
    if (placeholder == "d") return Holder::Displacement;
    if (placeholder == "e") return Holder::Relative;
    for (const char* strict : {"AND ", "XOR ", "OR ", "CP ", "SUB ", "OUT ", "IN ", "DEFB "})
        if (pattern.starts_with(strict)) return Holder::StrictByte;
    return Holder::Byte;
}

// The values written for each holder, in its range.
std::vector<int> ValuesOf(Holder holder) {
    switch (holder) {
    case Holder::Byte: return {0, 5, 127, 200, 255, -1, -128};
    case Holder::StrictByte: return {0, 5, 128, 255};
    case Holder::Word: return {0, 5, 0x1234, 0xFFFF, -1};
    case Holder::Displacement:
    case Holder::Relative: break;
    }
    return {0, 5, 127, -1, -128};
}

// The EQU names that EquLines defines, with their values, and those that
// each holder takes.
struct EquName {
    const char* name;
    int value;
};
std::vector<EquName> NamesFor(Holder holder) {
    const EquName k5{"K5", 5}, kff{"KFF", 255};
    switch (holder) {
    case Holder::Word: return {k5, kff, {"KNEG", -2}, {"SPACE", 0x1234}};
    case Holder::Byte:
    case Holder::StrictByte: return {k5, kff};
    case Holder::Displacement:
    case Holder::Relative: break;
    }
    return {k5};
}
const std::string EquLines = "K5 EQU 5\r\nKFF EQU 0FFH\r\nKNEG EQU -2\r\nSPACE EQU 1234H\r\n";
constexpr std::size_t EquLineCount = 4;

// Every way the assembler reads value: decimal with and without "D", with a
// sign and leading zeros, hexadecimal with a leading zero or a letter
// first, binary, in either case.
std::vector<std::string> Spellings(int value) {
    const std::string sign = value < 0 ? "-" : "";
    const unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", magnitude);
    const std::string decimal = std::to_string(magnitude);
    std::vector<std::string> out = {sign + decimal, sign + decimal + "D", sign + decimal + "d", sign + "00" + decimal,
                                    sign + "0" + hex + "H"};
    std::string lower = out.back();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(c)); });
    out.push_back(lower);
    if (std::isalpha(static_cast<unsigned char>(hex[0]))) out.push_back(sign + hex + "H");
    if (value >= 0) {
        std::string binary;
        for (unsigned v = magnitude; binary.empty() || v != 0; v >>= 1) binary.insert(binary.begin(), "01"[v & 1]);
        out.insert(out.end(), {"+" + decimal, binary + "B", binary + "b"});
    }
    return out;
}

// What an operand may have around it that the assembler does not read: an
// expression, a blank, a stray parenthesis or character.
std::vector<std::string> Additions(const std::string& x) {
    return {"-(" + x + ")",  "+(" + x + ")", "2+(" + x + ")", x + "*(2)", "(" + x + ")+1", "(" + x + ") +1",
            x + " +1",       x + " - 1",     x + " 1",        x + "+1",   x + "-1",        "(" + x + ")",
            "((" + x + "))", x + ")",        "(" + x,         x + " X",   "--" + x,        x + "+(1)"};
}

// What a hurried hand leaves where a number x should stand: no digit at all
// (a suffix letter or a sign alone, or the two), an operator doubled, or
// one with nothing after it or before it.
std::vector<std::string> Unfinished(const std::string& x) {
    return {"H",  "h",     "B",     "b",     "D",     "d",     "-",       "+",       "-H",      "+d",     "-B",
            "--", x + "+", x + "-", x + "*", x + "/", "*" + x, x + "++1", x + "**2", x + "*/2", x + "+*2"};
}

// What the assembler must do with a line of the sweep.
enum class Expect {
    taken,      // nothing but readable spellings
    refused,    // something around an operand: "Syntax Error." or "Invalid Number."
    no_number,  // an unfinished operand: "Invalid Number.", unless the line is
                // a row of the table as written (a register: LD A,H)
};

struct SweepLine {
    std::string ours;   // in the editor assembler's syntax
    std::string pasmo;  // the same line for pasmo
    Expect expect;
};

// A pattern text cut at its placeholders (the only lower-case words).
struct PatternParts {
    std::vector<std::string> text;  // one more than placeholders
    std::vector<std::string> placeholders;
    std::vector<Holder> holders;
};

PatternParts Cut(std::string_view pattern) {
    PatternParts parts;
    parts.text.emplace_back();
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] < 'a' || pattern[i] > 'z') {
            parts.text.back() += pattern[i++];
            continue;
        }
        std::size_t end = i;
        while (end < pattern.size() && pattern[end] >= 'a' && pattern[end] <= 'z') ++end;
        parts.placeholders.emplace_back(pattern.substr(i, end - i));
        parts.holders.push_back(HolderOf(pattern, parts.placeholders.back()));
        parts.text.emplace_back();
        i = end;
    }
    return parts;
}

std::string Join(const PatternParts& parts, const std::vector<std::string>& operands) {
    std::string line = parts.text[0];
    for (std::size_t n = 0; n < operands.size(); ++n) line += operands[n] + parts.text[n + 1];
    return line;
}

// Whether the pattern with the text in upper case in place of placeholder
// which is a row of the table (LD A,H for LD A,n).
bool IsTableRow(const PatternParts& parts, std::size_t which, std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    std::vector<std::string> operands = parts.placeholders;
    operands[which] = text;
    const std::string line = Join(parts, operands);
    return std::any_of(mnemonic_table.begin(), mnemonic_table.end(),
                       [&](const mnemonic_entry& row) { return row.text == line; });
}

// The line laid out with blanks around its commas, with blanks inside its
// parentheses, in lower case, and between tabs before a comment.
std::vector<std::string> Layouts(const std::string& line) {
    std::string commas, parentheses, lower;
    for (const char c : line) {
        commas += c == ',' ? std::string(" , ") : std::string(1, c);
        parentheses += c == '(' ? std::string("( ") : c == ')' ? std::string(" )") : std::string(1, c);
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return {commas, parentheses, lower, "\t" + line + "\t; note"};
}

std::vector<SweepLine> Sweep() {
    std::vector<std::string_view> patterns(mnemonic_table.size());
    std::transform(mnemonic_table.begin(), mnemonic_table.end(), patterns.begin(),
                   [](const mnemonic_entry& row) { return row.text; });
    patterns.insert(patterns.end(), {"DEFB n", "DEFB n,n", "DEFW nn"});
    std::vector<SweepLine> out;
    for (const std::string_view pattern : patterns) {
        const PatternParts parts = Cut(pattern);
        if (parts.holders.empty()) continue;
        const std::vector<std::string> plain(parts.holders.size(), "5");
        const std::string canonical = Join(parts, plain);
        for (const std::string& layout : Layouts(canonical))
            out.push_back({layout, PasmoLine(canonical), Expect::taken});
        for (std::size_t which = 0; which < parts.holders.size(); ++which) {
            std::vector<std::string> operands = plain;
            for (const int value : ValuesOf(parts.holders[which])) {
                operands[which] = std::to_string(value);
                const std::string pasmo = PasmoLine(Join(parts, operands));
                for (const std::string& spelling : Spellings(value)) {
                    operands[which] = spelling;
                    out.push_back({Join(parts, operands), pasmo, Expect::taken});
                }
            }
            for (const EquName& name : NamesFor(parts.holders[which])) {
                operands[which] = std::to_string(name.value);
                const std::string pasmo = PasmoLine(Join(parts, operands));
                operands[which] = name.name;
                out.push_back({Join(parts, operands), pasmo, Expect::taken});
            }
            for (const std::string& addition : Additions("5")) {
                operands[which] = addition;
                out.push_back({Join(parts, operands), PasmoLine(Join(parts, operands)), Expect::refused});
            }
            for (const std::string& unfinished : Unfinished("5")) {
                operands[which] = unfinished;
                const std::string line = Join(parts, operands);
                out.push_back(
                    {line, PasmoLine(line), IsTableRow(parts, which, unfinished) ? Expect::taken : Expect::no_number});
            }
            operands[which] = "5";
        }
    }
    // Characters among the numbers of a DEFB line, blanks around its commas.
    for (const char* line : {"DEFB 'A' , ',' ,';', 1", "DEFB ' ', 0FFH , 'z'"})
        out.push_back({line, line, Expect::taken});
    return out;
}

// Each operand of every row of the pattern table written in every way the
// assembler reads a number or a name, each row laid out with blanks around
// its commas and inside its parentheses, each operand with something around
// it that the assembler does not read, and each left unfinished: a line
// that the assembler takes gives pasmo's bytes for it, and a line that it
// refuses is one with such an addition, refused as "Syntax Error." or
// "Invalid Number.", or one with an unfinished operand, refused as
// "Invalid Number." (unless the line names a register where the number
// stood, LD A,H, which is taken).
TEST(AssemblerPasmo, EveryCharacterIsReadOrTheLineIsRefused) {
    const std::vector<SweepLine> lines = Sweep();
    ASSERT_GT(lines.size(), 10000u);
    std::vector<std::string> faults;
    std::vector<const SweepLine*> taken;
    std::vector<std::size_t> ends;  // where each taken line's bytes end in ours
    std::string ours;
    std::size_t refused = 0;
    for (const SweepLine& line : lines) {
        const Assembled a(EquLines + line.ours + "\r\n");
        if (a.result == assembly_result::failed) {
            ++refused;
            const std::string error = a.FirstError();
            const bool invalid = error == "Line: 5 -> Invalid Number.";
            const bool right = line.expect == Expect::no_number ? invalid
                               : line.expect == Expect::refused ? invalid || error == "Line: 5 -> Syntax Error."
                                                                : false;
            if (!right) faults.push_back(line.ours + ": " + error);
            continue;
        }
        if (line.expect == Expect::no_number) faults.push_back(line.ours + ": taken");
        taken.push_back(&line);
        ours.append(a.memory.begin(), a.memory.begin() + a.assembler.location_counter);
        ends.push_back(ours.size());
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " lines, the first: " << faults.front();
    EXPECT_GT(refused, lines.size() / 4);

    std::string source = EquLines;
    for (const SweepLine* line : taken) source += line->pasmo + "\r\n";
    const test::TempDir dir("editor-asm-sweep");
    const std::string binary = (dir.Path() / "sweep.bin").string();
    const test::ToolRun pasmo =
        test::RunProgram(TESSERA_PASMO, {"--bin", dir.Write("sweep.asm", source).string(), binary});
    if (pasmo.status != 0) {
        // pasmo names the first line it could not read.
        const std::size_t at = pasmo.errors.find("line ");
        const std::size_t number =
            at == std::string::npos ? 0 : std::stoul(pasmo.errors.substr(at + 5)) - EquLineCount - 1;
        FAIL() << pasmo.errors << (number < taken.size() ? " for " + taken[number]->ours : std::string());
    }
    const std::string theirs = test::ReadFile(binary);
    const auto differ = std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end());
    if (differ.first == ours.end() && differ.second == theirs.end()) return;
    const auto at = static_cast<std::size_t>(differ.first - ours.begin());
    const auto line = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
    FAIL() << "the bytes differ from pasmo's at " << at
           << (line < taken.size() ? " in " + taken[line]->ours + " (pasmo: " + taken[line]->pasmo + ")" : "");
}

TEST(AssemblerPasmo, RewritesTheFixedForms) {
    const std::pair<const char*, const char*> cases[] = {
        {"DJNZ,LOOP", "DJNZ LOOP"}, {"DJNZ,-2", "DJNZ $+0"},         {"JR 3", "JR $+5"},   {"JR NZ,-5", "JR NZ,$-3"},
        {"JR C,FAR", "JR C,FAR"},   {"LD (IX+-3),A", "LD (IX-3),A"}, {"LD A,5", "LD A,5"},
    };
    for (const auto& [ours, theirs] : cases) EXPECT_EQ(PasmoLine(ours), theirs);
}

}  // namespace
}  // namespace editor_test
