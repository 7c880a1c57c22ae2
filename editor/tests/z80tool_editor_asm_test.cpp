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
        dir_.Write("good.asm", "VALUE EQU 1234H\r\n ORG 100H\r\nSTART: LD HL,VALUE\r\n JR START\r\n");
        dir_.Write("bad.asm", " NOP\r\n RST 7\r\n");
    }
    int Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "editor-asm");
        run_ = RunZ80Tool(arguments, dir_.Path());
        return run_.status;
    }
    std::string Read(const std::string& name) const { return ReadFile(dir_.Path() / name); }

    const TempDir dir_{"z80tool-editor-asm"};
    ToolRun run_;
};

TEST_F(Z80ToolEditorAsm, ImageAndErrorList) {
    ASSERT_EQ(Run({"good.asm", "-o", "good.z80", "-e", "good.err"}), 0) << run_.output << run_.errors;
    const std::string image = Read("good.z80");
    ASSERT_EQ(image.size(), 65536u);
    EXPECT_EQ(image.substr(0x100, 6), std::string("\x21\x34\x12\x18\xFB\x00", 6));
    EXPECT_EQ(Read("good.err"), "No Errors.\n");
}

TEST_F(Z80ToolEditorAsm, ErrorsOnStandardOutputAndNoImage) {
    EXPECT_EQ(Run({"bad.asm", "-o", "bad.z80"}), 1);
    EXPECT_EQ(run_.output, "Line: 2 -> Syntax Error.\nText:  RST 7\n\n");
    EXPECT_EQ(Read("bad.z80"), "");
}

TEST_F(Z80ToolEditorAsm, Usage) {
    EXPECT_EQ(Run({"missing.asm"}), 1);
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"good.asm", "-x"}), 2);
}

}  // namespace
}  // namespace tessera::test
