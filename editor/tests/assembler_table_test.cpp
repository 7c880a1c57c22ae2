// The pattern table against the engine, two tables written independently:
// every row assembles to its own bytes, the engine runs those bytes without
// an invalid-code stop and describes them with the row's text, and every
// code the engine's dispatch tables accept has a row.
#include <map>
#include <set>
#include <vector>

#include "editor/dispatch.h"
#include "editor/engine.h"
#include "editor/tests/assembler_cases.h"
#include "editor/tests/dispatch_tables.h"

namespace editor_test {
namespace {

// The operands every row is assembled with.
const Operands operands = {0x56, 0x1234, 7, 3};

TEST(AssemblerTable, EveryRowAssemblesToItsBytes) {
    for (const mnemonic_entry& row : mnemonic_table) {
        const Instance instance = Instantiate(row, operands);
        const Assembled a(instance.source);
        ASSERT_EQ(a.result, assembly_result::code_built) << instance.source << ": " << a.FirstError();
        for (std::size_t n = 0; n < instance.bytes.size(); ++n)
            EXPECT_EQ(a.memory[n], instance.bytes[n]) << instance.source << " byte " << n;
        EXPECT_EQ(a.memory[instance.bytes.size()], 0) << instance.source;
    }
}

TEST(AssemblerTable, FindPatternGivesTheFirstEqualRow) {
    for (std::size_t i = 0; i < mnemonic_table.size(); ++i)
        EXPECT_EQ(find_pattern(mnemonic_table[i].text), static_cast<int>(i)) << mnemonic_table[i].text;
    EXPECT_EQ(find_pattern("NOP "), -1);
    EXPECT_EQ(find_pattern("nop"), -1);
}

// The engine writes a few instructions its own way in its trace line: SBC
// with a register without "A,", SUB (IX+d) with it, JP IX, OUT(n),A.
std::map<std::string, std::string> EngineSpellings() {
    std::map<std::string, std::string> spellings = {{"SUB (IX+d)", "SUB A,(IX+d)"},
                                                    {"SUB (IY+d)", "SUB A,(IY+d)"},
                                                    {"JP (IX)", "JP IX"},
                                                    {"OUT (n),A", "OUT(n),A"}};
    for (const char* r : register_names) spellings[std::string("SBC A,") + r] = std::string("SBC ") + r;
    return spellings;
}

// The instruction part of a trace line: before " : n = ..." or the I/O
// notice.
std::string TracedInstruction(const char* trace) {
    std::string text(trace);
    for (const char* end : {" : ", " **"})
        if (const std::size_t at = text.find(end); at != std::string::npos) text.resize(at);
    return text;
}

TEST(AssemblerTable, TheEngineRunsEveryRowAndNamesItTheSame) {
    const std::map<std::string, std::string> engine_spellings = EngineSpellings();
    for (const mnemonic_entry& row : mnemonic_table) {
        const Instance instance = Instantiate(row, operands);
        std::vector<uint8_t> memory(0x10000, 0);
        for (std::size_t n = 0; n < instance.bytes.size(); ++n)
            memory[0x1000 + n] = static_cast<uint8_t>(instance.bytes[n]);
        cpu_state state{};
        state.memory_map = memory.data();
        state.pc_hi = 0x10;
        state.sp_hi = 0x80;
        state.running = 1;
        engine(ENGINE_EXECUTE, &state);
        EXPECT_STREQ(state.error_text, "") << row.text;
        const std::string traced = TracedInstruction(state.trace_text);
        const auto own = engine_spellings.find(std::string(row.text));
        EXPECT_EQ(traced, own == engine_spellings.end() ? std::string(row.text) : own->second) << state.trace_text;
    }
}

// The fixed bytes of an instruction: its code bytes without the operands.
using Code = std::vector<int>;

TEST(AssemblerTable, HoldsExactlyTheCodesTheEngineAccepts) {
    std::set<Code> table_codes;
    for (const mnemonic_entry& row : mnemonic_table) {
        Code code;
        for (int n = 0; n < row.bytes.length(); ++n)
            if (row.bytes.bytes[static_cast<std::size_t>(n)] != operand_slot)
                code.push_back(row.bytes.bytes[static_cast<std::size_t>(n)]);
        EXPECT_TRUE(table_codes.insert(code).second) << row.text << " is in the table twice";
    }

    std::set<Code> engine_codes;
    for (const DispatchTable& t : dispatch_tables)
        for (unsigned code = 0; code < 256; ++code) {
            if (!runs_an_instruction(t, code)) continue;
            Code full(t.prefix, t.prefix + t.prefix_length);
            full.push_back(static_cast<int>(code));
            engine_codes.insert(full);
        }

    for (const Code& code : engine_codes)
        EXPECT_TRUE(table_codes.count(code)) << "the table lacks code " << ::testing::PrintToString(code);
    for (const Code& code : table_codes)
        EXPECT_TRUE(engine_codes.count(code)) << "the engine lacks code " << ::testing::PrintToString(code);
    EXPECT_EQ(table_codes.size(), mnemonic_count);
}

}  // namespace
}  // namespace editor_test
