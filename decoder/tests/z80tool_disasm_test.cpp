// z80tool disasm: the listing of a binary file through the decoder, with
// origin, range and style, and its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/z80tool/tests/run_tool.h"

namespace tessera::test {
namespace {

// Runs the tool's disasm command on small files in a temporary directory and compares exit status
// and printed text with tables of cases. Disasm puts the command's name in front of a case's
// arguments, so the tables hold just what follows it. Accepted input must give status 0 and the
// exact listing; refused input must give a non-zero status and empty output.
ToolRun Disasm(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "disasm");
    return RunZ80Tool(arguments);
}

TEST(Z80ToolDisasm, ListsAFileInEitherStyleFromItsOrigin) {
    const TempDir dir("z80tool-disasm");
    const std::string file =
        dir.Write("image.bin", std::vector<unsigned char>{0x3E, 0xA0, 0xC7, 0x18, 0xFE, 0xDD, 0xCB, 0x05, 0x40})
            .string();
    // The nine bytes fill 0100H to 0108H, and 0100, 0100H and 0x100 all name that origin. JR -2
    // counts from the address after the jump: 0105H less 2 is 0103H. The end 0103H falls on the
    // first byte of JR, yet both of its bytes are listed.
    struct {
        std::vector<std::string> arguments;
        std::string listing;
    } cases[] = {
        {{"--origin", "0100"},
         "0100  3E A0        LD   A,0A0H\n"
         "0102  C7           RST  0\n"
         "0103  18 FE        JR   -2         ; 0103\n"
         "0105  DD CB 05 40  DB   DDH,CBH,05H,40H\n"},
        {{"--origin", "0100H", "--style", "registers"},
         "0100  3E A0        LD   A,0A0H\n"
         "0102  C7           RST  00\n"
         "0103  18 FE        JR   -2\n"
         "0105  DD CB 05 40  DB   DDH,CBH,05H,40H\n"},
        {{"--origin", "0x100", "--start", "0102", "--end", "0103", "--style", "disassembler"},
         "0102  C7           RST  0\n"
         "0103  18 FE        JR   -2         ; 0103\n"},
        // Loaded across the top of memory: the file's tail lies at 0000H on.
        {{"--origin", "FFFE", "--end", "FFFF"}, "FFFE  3E A0        LD   A,0A0H\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ToolRun run = Disasm(arguments);
        EXPECT_EQ(run.status, 0) << testing::PrintToString(c.arguments);
        EXPECT_EQ(run.output, c.listing) << testing::PrintToString(c.arguments);
    }
}

TEST(Z80ToolDisasm, RefusesBadInputWithAnErrorStatus) {
    const TempDir dir("z80tool-disasm");
    const std::string small = dir.Write("small.bin", std::vector<unsigned char>{0x00}).string();
    const std::string large = dir.Write("large.bin", std::vector<unsigned char>(65537, 0)).string();
    // Status 2 answers unusable arguments, such as origin 10000H, one above FFFFH. Status 1
    // answers a file that is absent or, at 65,537 bytes, one byte larger than the address space.
    struct {
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {{}, 2},
        {{small, "--origin", "10000"}, 2},
        {{small, "--start", "XYZ"}, 2},
        {{small, "--style", "octal"}, 2},
        {{small, "--start", "0010", "--end", "0001"}, 2},
        {{small, "--bogus"}, 2},
        {{(dir.Path() / "no_such_file.bin").string()}, 1},
        {{large}, 1},
    };
    for (const auto& c : cases) {
        const ToolRun run = Disasm(c.arguments);
        EXPECT_EQ(run.status, c.status) << "z80tool disasm " << testing::PrintToString(c.arguments);
        EXPECT_EQ(run.output, "") << "z80tool disasm " << testing::PrintToString(c.arguments);
    }
}

}  // namespace
}  // namespace tessera::test
