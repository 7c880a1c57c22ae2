// A corpus in the editor assembler's syntax gives the same bytes as pasmo
// (an independent assembler) where the two syntaxes meet: every row of the
// pattern table with operands that change from row to row, labels, EQU
// names, numbers in each radix and the directives.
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

TEST(AssemblerPasmo, RewritesTheFixedForms) {
    const std::pair<const char*, const char*> cases[] = {
        {"DJNZ,LOOP", "DJNZ LOOP"}, {"DJNZ,-2", "DJNZ $+0"},         {"JR 3", "JR $+5"},   {"JR NZ,-5", "JR NZ,$-3"},
        {"JR C,FAR", "JR C,FAR"},   {"LD (IX+-3),A", "LD (IX-3),A"}, {"LD A,5", "LD A,5"},
    };
    for (const auto& [ours, theirs] : cases) EXPECT_EQ(PasmoLine(ours), theirs);
}

}  // namespace
}  // namespace editor_test
