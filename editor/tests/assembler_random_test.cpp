// Seeded random sources through the editor assembler: table rows with
// characters changed, pieces of statements in any order, stray bytes and
// overlong lines. It must always end with a report that agrees with its
// result (run under the sanitizers too).
#include <random>

#include "editor/tests/assembler_cases.h"

namespace editor_test {
namespace {

// clang-format off
const char* const pieces[] = {
    "LD", "JR", "DJNZ,", "JP", "CALL", "DEFB", "DEFM", "DEFW", "DEFS", "ORG", "EQU", "AND", "SET", "IN", "OUT",
    "A", "HL", "IX", "(IX+", "(IY+-", "(", ")", ",", ":", ";", "'", "\"", "+", "-", " ", "  ", "\t",
    "0", "7", "127", "128", "-129", "255", "0FFH", "FFFFH", "10000H", "99999999999", "11B", "12B", "H", "D",
    "LOOP", "LOOP:", "X:", "NAME", "ABCDEFGHIJKLMNOPQ", ",0", "\r", "\n", "\r\n",
};
// clang-format on

std::string RandomLine(std::mt19937& random) {
    std::string line;
    switch (random() % 4) {
    case 0: {  // a table row with a few characters changed
        const mnemonic_entry& row = mnemonic_table[random() % mnemonic_table.size()];
        line = Instantiate(row, {static_cast<int>(random() % 256), static_cast<int>(random() % 0x10000),
                                 static_cast<int>(random() % 256) - 128, static_cast<int>(random() % 256) - 128})
                   .source;
        for (int n = static_cast<int>(random() % 3); n > 0 && !line.empty(); --n) {
            const std::size_t at = random() % line.size();
            if (random() % 2)
                line.erase(at, 1);
            else
                line.insert(at, 1, static_cast<char>(random() % 128));
        }
        break;
    }
    case 1:  // pieces
        for (int n = static_cast<int>(random() % 8); n >= 0; --n) line += pieces[random() % std::size(pieces)];
        break;
    case 2:  // any bytes
        for (int n = static_cast<int>(random() % 20); n >= 0; --n) line += static_cast<char>(random() % 256);
        break;
    default:  // an overlong line
        line = std::string(200 + random() % 200, "; NX'\","[random() % 6]);
        break;
    }
    return line + (random() % 8 ? "\r\n" : "\n");
}

TEST(AssemblerRandom, EveryRandomSourceEndsWithAConsistentReport) {
    std::mt19937 random(20261217);
    for (int run = 0; run < 400; ++run) {
        std::string source;
        for (int n = static_cast<int>(random() % 60); n >= 0; --n) source += RandomLine(random);
        if (random() % 2) source.pop_back();
        const Assembled a(source);
        const bool clean = a.report.errors == std::vector<std::string>{"No Errors."};
        EXPECT_EQ(a.result == assembly_result::failed, !clean) << source;
        EXPECT_EQ(a.report.errors.size() % 3, clean ? 1u : 0u) << source;
        EXPECT_EQ(a.report.position, a.report.steps);
        EXPECT_EQ(a.assembler.assembler_pass, clean ? 3 : 4);

        const Assembled again(source);
        EXPECT_EQ(again.report.errors, a.report.errors);
        EXPECT_TRUE(again.memory == a.memory);
    }
}

}  // namespace
}  // namespace editor_test
