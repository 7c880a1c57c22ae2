// "z80tool editor-asm": the built tool assembles a source with the editor
// program's assembler and writes the memory image and the Errors list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/z80tool/tests/run_tool.h"

namespace tessera::test {
namespace {

class Z80ToolEditorAsm : public ::testing::Test {
protected:
    Z80ToolEditorAsm() {
        tool_.Dir().Write("good.asm", "VALUE EQU 1234H\r\n ORG 100H\r\nSTART: LD HL,VALUE\r\n JR START\r\n");
        tool_.Dir().Write("bad.asm", " NOP\r\n RST 7\r\n");
    }

    SubcommandFolder tool_{"editor-asm", "z80tool-editor-asm"};
};

TEST_F(Z80ToolEditorAsm, ImageAndErrorList) {
    ASSERT_EQ(tool_.Run({"good.asm", "-o", "good.z80", "-e", "good.err"}), 0) << tool_.last.output << tool_.last.errors;
    const std::string image = tool_.Read("good.z80");
    ASSERT_EQ(image.size(), 65536u);
    // LD HL,1234H stores its number low byte first. JR START stands at 0103H and counts from
    // 0105H, so its byte is 0100H - 0105H = -5, or FBH. The length 6 keeps the final zero byte in
    // the expected string.
    EXPECT_EQ(image.substr(0x100, 6), std::string("\x21\x34\x12\x18\xFB\x00", 6));
    EXPECT_EQ(tool_.Read("good.err"), "No Errors.\n");
}

TEST_F(Z80ToolEditorAsm, ErrorsOnStandardOutputAndNoImage) {
    EXPECT_EQ(tool_.Run({"bad.asm", "-o", "bad.z80"}), 1);
    // Without -e the list goes to standard output, and RST 7 stands on the second line of the
    // source.
    EXPECT_EQ(tool_.last.output, "Line: 2 -> Syntax Error.\nText:  RST 7\n\n");
    EXPECT_EQ(tool_.Read("bad.z80"), "");
}

TEST_F(Z80ToolEditorAsm, Usage) {
    EXPECT_EQ(tool_.Run({"missing.asm"}), 1);
    // Status 2 is for a wrong command line, 1 for a run that failed.
    EXPECT_EQ(tool_.Run({}), 2);
    EXPECT_EQ(tool_.Run({"good.asm", "-x"}), 2);
}

}  // namespace
}  // namespace tessera::test
