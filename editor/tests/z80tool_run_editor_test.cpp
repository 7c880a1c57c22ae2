// "z80tool run --engine editor": small CP/M-style programs run end to end on
// the editor program's engine; an invalid code or HALT stops the run with
// the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/z80tool/tests/run_tool.h"

namespace tessera::test {
namespace {

ToolRun RunOnEditorEngine(const std::vector<unsigned char>& program) {
    const TempDir dir("editor-engine-run");
    const std::string file = dir.Write("program.com", program).string();
    return RunZ80Tool({"run", file, "--engine", "editor", "--max-instructions", "100000"});
}

struct ProgramCase {
    const char* name;
    std::vector<unsigned char> program;
    std::string output;
};

TEST(Z80ToolRunEditorEngine, ProgramsRunToTheirEnd) {
    const ProgramCase cases[] = {
        {"text through BDOS 9, then RET to 0000H",
         {
             0x11, 0x09, 0x01,  // 0100  LD DE,0109H
             0x0E, 0x09,        // 0103  LD C,9
             0xCD, 0x05, 0x00,  // 0105  CALL 0005H
             0xC9,              // 0108  RET
             'H',  'e',  'l',  'l', 'o', ',', ' ', 'e', 'd', 'i', 't', 'o', 'r', '$',
         },
         "Hello, editor"},
        {"digits through BDOS 2 in a DJNZ loop",
         {
             0x06, 0x0A,        // 0100  LD B,10
             0x1E, 0x30,        // 0102  LD E,'0'
             0xC5,              // 0104  PUSH BC         loop
             0xD5,              // 0105  PUSH DE
             0x0E, 0x02,        // 0106  LD C,2
             0xCD, 0x05, 0x00,  // 0108  CALL 0005H
             0xD1,              // 010B  POP DE
             0xC1,              // 010C  POP BC
             0x1C,              // 010D  INC E
             0x10, 0xF4,        // 010E  DJNZ loop
             0xC3, 0x00, 0x00,  // 0110  JP 0000H
         },
         "0123456789"},
        {"decimal addition 45 + 38 with DAA, printed as two digits",
         {
             0x3E, 0x45,              // 0100  LD A,45H
             0xC6, 0x38,              // 0102  ADD A,38H
             0x27,                    // 0104  DAA
             0x47,                    // 0105  LD B,A
             0x0F, 0x0F, 0x0F, 0x0F,  // 0106  RRCA x4
             0xE6, 0x0F,              // 010A  AND 0FH
             0xC6, 0x30,              // 010C  ADD A,'0'
             0x5F,                    // 010E  LD E,A
             0x0E, 0x02,              // 010F  LD C,2
             0xC5,                    // 0111  PUSH BC
             0xCD, 0x05, 0x00,        // 0112  CALL 0005H
             0xC1,                    // 0115  POP BC
             0x78,                    // 0116  LD A,B
             0xE6, 0x0F,              // 0117  AND 0FH
             0xC6, 0x30,              // 0119  ADD A,'0'
             0x5F,                    // 011B  LD E,A
             0x0E, 0x02,              // 011C  LD C,2
             0xCD, 0x05, 0x00,        // 011E  CALL 0005H
             0xC9,                    // 0121  RET
         },
         "83"},
        {"a text copied by LDIR, then printed",
         {
             0x21, 0x14, 0x01,  // 0100  LD HL,0114H
             0x11, 0x00, 0x20,  // 0103  LD DE,2000H
             0x01, 0x03, 0x00,  // 0106  LD BC,3
             0xED, 0xB0,        // 0109  LDIR
             0x11, 0x00, 0x20,  // 010B  LD DE,2000H
             0x0E, 0x09,        // 010E  LD C,9
             0xCD, 0x05, 0x00,  // 0110  CALL 0005H
             0xC9,              // 0113  RET
             'O',  'K',  '$',   // 0114
         },
         "OK"},
        {"indexed stores and BDOS 0 to end",
         {
             0xDD, 0x21, 0x00, 0x30,  // 0100  LD IX,3000H
             0xDD, 0x36, 0x00, 'I',   // 0104  LD (IX+0),'I'
             0xDD, 0x36, 0x01, 'X',   // 0108  LD (IX+1),'X'
             0xDD, 0x36, 0x02, '$',   // 010C  LD (IX+2),'$'
             0x11, 0x00, 0x30,        // 0110  LD DE,3000H
             0x0E, 0x09,              // 0113  LD C,9
             0xCD, 0x05, 0x00,        // 0115  CALL 0005H
             0x0E, 0x00,              // 0118  LD C,0
             0xC3, 0x05, 0x00,        // 011A  JP 0005H
         },
         "IX"},
    };
    for (const ProgramCase& c : cases) {
        const ToolRun run = RunOnEditorEngine(c.program);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.errors;
        EXPECT_EQ(run.output, c.output) << c.name;
    }
}

TEST(Z80ToolRunEditorEngine, InvalidCodeStopsWithTheErrorText) {
    const ToolRun run = RunOnEditorEngine({
        0x11, 0x0A, 0x01,  // 0100  LD DE,010AH
        0x0E, 0x09,        // 0103  LD C,9
        0xCD, 0x05, 0x00,  // 0105  CALL 0005H
        0xED, 0x4C,        // 0108  invalid
        'A', '$',          // 010A
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "A") << "what was printed before the stop is kept";
    EXPECT_NE(run.errors.find("**** Invalid Execution Operand **** at 0108"), std::string::npos) << run.errors;
}

TEST(Z80ToolRunEditorEngine, HaltStopsTheRun) {
    const ToolRun run = RunOnEditorEngine({0x00, 0x76});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("HALT at 0101"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace tessera::test
