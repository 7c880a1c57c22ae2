// Small CP/M-style programs of our own, assembled from cpu/tests/cpm/ by
// pasmo and run with "z80tool run", which prints what they printed. Each
// program exercises one instruction group end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/z80tool/tests/run_tool.h"

namespace tessera::test {
namespace {

// `name` is the file stem under CPM_DIR. `expected` is the whole output, compared exactly, so the
// space before a line's newline and the final newline count too.
struct Program {
    const char* name;
    const char* expected;
};

// "cb" becomes the two arguments `run` and CPM_DIR/cb.com.
ToolRun RunCpmProgram(const std::string& program) {
    return RunZ80Tool({"run", std::string(CPM_DIR) + "/" + program + ".com"});
}

// Uses EXPECT rather than ASSERT, so one failing program doesn't keep the rest of the list from
// running. The error text is attached to the status check because it usually tells why the run
// ended badly.
void RunPrograms(const std::vector<Program>& programs) {
    for (const Program& p : programs) {
        const ToolRun run = RunCpmProgram(p.name);
        EXPECT_EQ(run.status, 0) << p.name << ": " << run.errors;
        EXPECT_EQ(run.output, p.expected) << "program " << p.name;
        EXPECT_EQ(run.errors, "") << "program " << p.name;
    }
}

TEST(CpmPrograms, Unprefixed) {
    RunPrograms({
        {"unprefixed",
         "alu 80 94 00 51 01 05 FF 93 7E 16 00 93 00 54 A5 84 03 04 \n"
         "incdec 00 50 7F 16 00 50 FE 82 0000 0FFF 1000 FE 90 \n"
         "daa 42 14 27 06 98 81 80 81 \n"
         "acc 03 81 80 81 00 81 80 81 C3 93 C3 90 \n"
         "flow 0F 000C 5A 5A 01 77\n"
         "stack 5678 1234 ABCD 1111 FFFF 12\n"},
    });
}

TEST(CpmPrograms, Prefixed) {
    RunPrograms({
        {"cb",
         "rot 01 01 80 81 00 45 81 84 C0 85 00 45 01 00 40 01 \n"
         "bit - Z Z - 88 80 7E FF\n"},
        {"ed",
         "neg FF 93 80 87 00 42 \n"
         "hl FFFF 93 7FFF 16 8000 94 0000 51 1234 5678\n"
         "ir 5A 14 04 23 13 00 42\n"
         "block 55 42 00 11 33 46 02 11 42 EE 82 00 00 84 00 80 \n"
         "io 00 44 Z 00 Z - A1 A2\n"},
        {"index",
         "load 2040 AB 3412 028F 028F CAFEBEEF\n"
         "alu 80 94 80 94 80 16 00 93 70 10 1000 70 10 \n"
         "half 1200 70 50 80 94 12 00 1212\n"
         "bits 01 01 80 81 C0 85 01 01 - Z 00 80 82 41 04 41\n"},
    });
}

// The failing counterpart of RunPrograms: here a nonzero status is required. CP/M loads programs
// at 0100, so 0108 is eight bytes in, and code added ahead of the HALT in this program would move
// the address. Only that part of the message is matched.
TEST(CpmPrograms, RunReportsAProgramThatDoesNotEnd) {
    const ToolRun run = RunCpmProgram("halts");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("HALT at 0108"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace tessera::test
