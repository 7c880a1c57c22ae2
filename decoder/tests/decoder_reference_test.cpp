// Compares the decoder with an independent disassembler, z80dasm (Debian
// package z80dasm), over every code of every group with a few operand sets.
//
// Each instruction sits in an 8-byte slot followed by zero bytes (NOPs), so
// z80dasm is back in step at every slot whatever it makes of the bytes; its
// "-a" address comments say where it starts each instruction, which also
// gives its instruction lengths.
//
// Both texts are normalised (lower case, one blank between mnemonic and
// operands, every number as its decimal value, "(ix)" as "(ix+0)") and must
// then be equal, except for the differences our texts have on purpose, which
// are rewritten or checked by the rules listed in ExpectedDifference.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "decoder/decoder.h"
#include "tools/z80tool/tests/run_tool.h"

#ifndef TESSERA_Z80DASM
#define TESSERA_Z80DASM ""
#endif

namespace tessera {
namespace {

constexpr int kSlot = 8;

std::string Hex(int value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string HexBytes(const Ram& ram, int32_t address, int count) {
    std::string s;
    for (int k = 0; k < count; ++k) {
        if (k) s += ' ';
        s += Hex(ram.Read(address + k), 2);
    }
    return s;
}

// Lower case, blanks collapsed, numbers ("0a0h", "005h", "160", "38") as
// decimal values, a zero displacement written out.
std::string Normalise(const std::string& text) {
    std::string s;
    for (char c : text) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c == '\t' ? ' ' : c)));
        if (l == ' ' && (s.empty() || s.back() == ' ')) continue;
        s += l;
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();

    std::string out;
    for (size_t i = 0; i < s.size();) {
        const bool startsNumber = std::isdigit(static_cast<unsigned char>(s[i])) &&
                                  (i == 0 || !std::isalnum(static_cast<unsigned char>(s[i - 1])));
        if (!startsNumber) {
            out += s[i++];
            continue;
        }
        size_t j = i;
        while (j < s.size() && std::isxdigit(static_cast<unsigned char>(s[j]))) ++j;
        const std::string digits = s.substr(i, j - i);
        long value;
        if (j < s.size() && s[j] == 'h') {
            value = std::stol(digits, nullptr, 16);
            ++j;
        } else if (digits.find_first_not_of("0123456789") == std::string::npos) {
            value = std::stol(digits);
        } else {
            out += digits;  // not a number after all ("af" cannot start with a digit; kept as is)
            i = j;
            continue;
        }
        out += std::to_string(value);
        i = j;
    }
    for (const char* plain : {"(ix)", "(iy)"}) {
        for (size_t at = out.find(plain); at != std::string::npos; at = out.find(plain, at))
            out.replace(at, 4, std::string(plain).substr(0, 3) + "+0)");
    }
    return out;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// One line of z80dasm's output: its text and the address of the instruction.
struct ReferenceLine {
    std::string text;
    int length = 0;
};

// Runs z80dasm over the image and returns its instructions by address.
std::map<int, ReferenceLine> RunReference(const std::vector<unsigned char>& image, std::string& error) {
    std::map<int, ReferenceLine> lines;
    const test::TempDir dir("decoder-reference");
    const std::string path = dir.Write("image.bin", image).string();
    const std::string command = std::string(TESSERA_Z80DASM) + " -u -a -g 0 " + path;
    const test::ToolRun run = test::RunProgram(TESSERA_Z80DASM, {"-u", "-a", "-g", "0", path});
    std::istringstream output(run.output);
    std::string line;
    int previous = -1;
    while (std::getline(output, line)) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        // "\tld a,(ix+005h)\t\t;1a10": the address comment ends the line.
        const size_t semicolon = line.rfind(';');
        if (line.empty() || line[0] != '\t' || semicolon == std::string::npos || line.size() - semicolon != 5) continue;
        const std::string address = line.substr(semicolon + 1);
        if (address.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
        const int at = std::stoi(address, nullptr, 16);
        std::string text = line.substr(1, semicolon - 1);
        while (!text.empty() && text.back() == '\t') text.pop_back();
        if (previous >= 0) lines[previous].length = at - previous;
        lines[at].text = text;
        previous = at;
    }
    if (previous >= 0) lines[previous].length = static_cast<int>(image.size()) - previous;
    if (run.status != 0)
        error = command + " failed with status " + std::to_string(run.status);
    else if (lines.empty())
        error = command + " printed no instructions";
    return lines;
}

// The differences that our texts have on purpose. Each rule rewrites the
// reference's normalised text into ours, or tells that a difference is
// expected; the counts show that every rule is met by some code.
struct ExpectedDifferences {
    int relativeJumps = 0;       // "jr nz,$+7" is "JR   NZ,5      ; target"
    int indexHalves = 0;         // ixh, iyh are IXU, IYU
    int slia = 0;                // sli is SLIA
    int registerCopies = 0;      // "rlc (ix+5) & ld b,(ix+5)" is "RLC  B,(IX+5)"
    int dbForms = 0;             // undefined codes are one DB of their bytes
    int unknownToReference = 0;  // ED 63 and ED 6B, the long forms of LD (nn),HL and LD HL,(nn)
};

TEST(DecoderReference, AgreesWithZ80dasmOverEveryCode) {
    ASSERT_STRNE(TESSERA_Z80DASM, "")
        << "z80dasm was not found when the build was configured; scripts/install-deps.sh installs it";

    // Operand sets: (n or d or low byte, high byte or immediate after d).
    // Displacement 80H is left out: z80dasm shows DD 7E 80 as defb.
    const int operandSets[][2] = {{0x05, 0xA0}, {0xFE, 0x3C}, {0x00, 0xFF}};
    std::vector<std::vector<int>> slots;
    for (const auto& o : operandSets) {
        for (int c = 0; c < 256; ++c)
            if (c != 0xCB && c != 0xDD && c != 0xED && c != 0xFD) slots.push_back({c, o[0], o[1]});
        for (int c = 0; c < 256; ++c) slots.push_back({0xCB, c});
        for (int c = 0; c < 256; ++c) slots.push_back({0xED, c, o[0], o[1]});
        for (int prefix : {0xDD, 0xFD}) {
            for (int c = 0; c < 256; ++c)
                if (c != 0xCB) slots.push_back({prefix, c, o[0], o[1]});
            for (int s = 0; s < 256; ++s) slots.push_back({prefix, 0xCB, o[0], s});
        }
    }
    ASSERT_LE(slots.size() * kSlot, static_cast<size_t>(Ram::Size));

    Ram ram;
    std::vector<unsigned char> image(slots.size() * kSlot, 0);
    for (size_t k = 0; k < slots.size(); ++k)
        for (size_t b = 0; b < slots[k].size(); ++b) image[k * kSlot + b] = static_cast<unsigned char>(slots[k][b]);
    for (size_t a = 0; a < image.size(); ++a) ram.Store(static_cast<int32_t>(a), image[a]);

    std::string error;
    const std::map<int, ReferenceLine> reference = RunReference(image, error);
    ASSERT_TRUE(error.empty()) << error;

    ExpectedDifferences seen;
    int faults = 0;
    for (size_t k = 0; k < slots.size() && faults < 30; ++k) {
        const int address = static_cast<int>(k) * kSlot;
        const DecodedInstruction ours = DisassembleInstruction(ram, address, DecodeStyle::DisassemblerStyle);
        const auto found = reference.find(address);
        std::string where = HexBytes(ram, address, static_cast<int>(slots[k].size()));
        where.append(" at ").append(Hex(address, 4)).append("H");
        if (found == reference.end()) {
            ADD_FAILURE() << where << ": z80dasm starts no instruction here";
            ++faults;
            continue;
        }
        const std::string theirs = Normalise(found->second.text);
        const int theirLength = found->second.length;
        const bool ourDb = ours.InstructionText.rfind("DB   ", 0) == 0;
        const bool theirDb = theirs.rfind("defb", 0) == 0;

        if (ourDb) {
            // Undefined codes: z80dasm either gives up with defb as well, or
            // (DD CB d s with a bit test and a register) names a combination.
            const bool bitCopy = theirs.rfind("bit ", 0) == 0 && theirs.find(" & ld ") != std::string::npos;
            if (!theirDb && !bitCopy) {
                ADD_FAILURE() << where << ": ours \"" << ours.InstructionText << "\", z80dasm \"" << found->second.text
                              << "\"";
                ++faults;
            }
            ++seen.dbForms;
            continue;
        }
        if (theirDb) {
            const bool longHlForm = slots[k][0] == 0xED && (slots[k][1] == 0x63 || slots[k][1] == 0x6B);
            if (!longHlForm) {
                ADD_FAILURE() << where << ": ours \"" << ours.InstructionText << "\", z80dasm \"" << found->second.text
                              << "\"";
                ++faults;
            }
            ++seen.unknownToReference;
            continue;
        }

        std::string expected = theirs;
        std::string ourText = Normalise(ours.InstructionText);
        // Relative jumps: z80dasm writes the target as "$+k" (k decimal); we
        // write the displacement k - 2 and the target in a comment.
        const size_t dollar = expected.find('$');
        if (dollar != std::string::npos) {
            const int k = std::stoi(expected.substr(dollar + 1));
            expected = expected.substr(0, dollar) + std::to_string(k - 2);
            const size_t comment = ours.InstructionText.find("; ");
            const std::string target = comment == std::string::npos ? "" : ours.InstructionText.substr(comment + 2);
            EXPECT_EQ(target, Hex((address + k) & 0xFFFF, 4)) << where << ": jump target";
            ourText = Normalise(ours.InstructionText.substr(0, comment));
            ++seen.relativeJumps;
        }
        if (expected.find("ixh") != std::string::npos || expected.find("iyh") != std::string::npos ||
            expected.find("ixl") != std::string::npos || expected.find("iyl") != std::string::npos) {
            expected = ReplaceAll(ReplaceAll(expected, "ixh", "ixu"), "iyh", "iyu");
            ++seen.indexHalves;
        }
        if (expected.rfind("sli ", 0) == 0) {
            expected = "slia " + expected.substr(4);
            ++seen.slia;
        }
        const size_t copy = expected.find(" & ld ");
        if (copy != std::string::npos) {
            // "res 0,(ix+5) & ld b,(ix+5)" -> "res b,0,(ix+5)"
            const std::string operation = expected.substr(0, copy);
            const std::string target = expected.substr(copy + 6, 1);
            const size_t blank = operation.find(' ');
            expected = operation.substr(0, blank + 1) + target + "," + operation.substr(blank + 1);
            ++seen.registerCopies;
        }
        if (ourText != expected || ours.InstructionLength != theirLength) {
            ADD_FAILURE() << where << ": ours \"" << ours.InstructionText << "\" (" << ours.InstructionLength
                          << " bytes), z80dasm \"" << found->second.text << "\" (" << theirLength
                          << " bytes), compared \"" << ourText << "\" with \"" << expected << "\"";
            ++faults;
        }
    }
    EXPECT_GT(seen.relativeJumps, 0);
    EXPECT_GT(seen.indexHalves, 0);
    EXPECT_GT(seen.slia, 0);
    EXPECT_GT(seen.registerCopies, 0);
    EXPECT_GT(seen.dbForms, 0);
    EXPECT_EQ(seen.unknownToReference, 2 * 3) << "ED 63 and ED 6B in each operand set";
}

}  // namespace
}  // namespace tessera
