// z80tool asm: the built tool assembles a source file with an include and
// writes the listing and the image or a range of it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/z80tool/tests/run_tool.h"

namespace tessera::test {
namespace {

// GoogleTest builds a new fixture for each test, so the sources below are written again before
// every one.
class Z80ToolAsm : public ::testing::Test {
protected:
    Z80ToolAsm() {
        // The include says lib/defs.asm while the file is written as lib/DEFS.ASM, so these tests
        // also need the name found regardless of case.
        tool_.Dir().Write("main.asm", " ORG 100H\n#include lib/defs.asm\nSTART: JP START\n DW VALUE\n");
        tool_.Dir().Write("lib/DEFS.ASM", "VALUE EQU 1234H\n");
        tool_.Dir().Write("bad.asm", " RET\n RST 7\n");
    }
    int Run(std::vector<std::string> arguments) { return tool_.Run(std::move(arguments)); }
    std::string Read(const std::string& name) const { return tool_.Read(name); }

    SubcommandFolder tool_{"asm", "z80tool-asm"};
    // Bound to a member of tool_, so it must stay declared after it.
    const ToolRun& run_ = tool_.last;
};

TEST_F(Z80ToolAsm, ListingAndWholeImage) {
    ASSERT_EQ(Run({"main.asm", "-l", "main.lst", "-o", "main.z80"}), 0) << run_.output << run_.errors;
    const std::string image = Read("main.z80");
    ASSERT_EQ(image.size(), 65536u);
    // The explicit length keeps the 00 byte, at which a plain literal would end. JP START gives C3
    // 00 01 and DW VALUE 34 12, low byte first.
    EXPECT_EQ(image.substr(0x100, 5), std::string("\xC3\x00\x01\x34\x12", 5));
    const std::string listing = Read("main.lst");
    // Searching back from position 0 can match only at the very start of the listing.
    EXPECT_EQ(listing.rfind("\r\n   *** Kész ***\r\n", 0), 0u) << listing;
    EXPECT_NE(listing.find("0100 C3 00 01      START:       JP   START"), std::string::npos) << listing;
}

TEST_F(Z80ToolAsm, RangeOfTheImageAndListingOnStandardOutput) {
    // Both ends of the range are included: 100H to 102H is three bytes, leaving out the DW.
    ASSERT_EQ(Run({"main.asm", "-o", "part.bin", "--range", "100H", "102H"}), 0);
    EXPECT_EQ(Read("part.bin"), std::string("\xC3\x00\x01", 3));
    EXPECT_NE(run_.output.find("JP   START"), std::string::npos);
}

TEST_F(Z80ToolAsm, AByteOrderMarkIsNoPartOfTheSourceNorOfAnIncludedFile) {
    tool_.Dir().Write("marked.asm", "\xEF\xBB\xBF ORG 100H\r\n#include lib/marked.asm\r\n DW VALUE\r\n");
    tool_.Dir().Write("lib/marked.asm", "\xEF\xBB\xBFVALUE EQU 1234H\r\n");
    ASSERT_EQ(Run({"marked.asm", "-l", "marked.lst", "-o", "marked.bin", "--range", "100H", "101H"}), 0)
        << Read("marked.lst");
    EXPECT_EQ(Read("marked.bin"), "\x34\x12");
}

TEST_F(Z80ToolAsm, FailuresAndUsage) {
    // Errors in the source give 1, and the listing is still written.
    EXPECT_EQ(Run({"bad.asm", "-l", "bad.lst"}), 1);
    EXPECT_NE(Read("bad.lst").find("*** Hiba ***"), std::string::npos);
    EXPECT_EQ(Run({"missing.asm"}), 1);
    // Wrong usage gives 2: no source named, or a range that ends before it starts.
    EXPECT_EQ(Run({}), 2);
    EXPECT_EQ(Run({"main.asm", "--range", "200H", "100H"}), 2);
}

}  // namespace
}  // namespace tessera::test
