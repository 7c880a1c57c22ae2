// z80tool disasm: the listing of a binary file through the decoder, with
// origin, range and style, and its refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#ifndef TESSERA_Z80TOOL
#define TESSERA_Z80TOOL "z80tool"
#endif

namespace {

struct ToolRun {
    std::string output;
    int status;
};

ToolRun RunTool(const std::string& arguments) {
    const std::string command = std::string("'") + TESSERA_Z80TOOL + "' disasm " + arguments + " 2>/dev/null";
    ToolRun run{"", -1};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = testing::TempDir() + name + "_" + std::to_string(getpid()) + ".bin";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

TEST(Z80ToolDisasm, ListsAFileInEitherStyleFromItsOrigin) {
    const std::string file = WriteFile("z80tool_disasm", {0x3E, 0xA0, 0xC7, 0x18, 0xFE, 0xDD, 0xCB, 0x05, 0x40});
    struct {
        std::string arguments;
        std::string listing;
    } cases[] = {
        {"--origin 0100",
         "0100  3E A0        LD   A,0A0H\n"
         "0102  C7           RST  0\n"
         "0103  18 FE        JR   -2         ; 0103\n"
         "0105  DD CB 05 40  DB   DDH,CBH,05H,40H\n"},
        {"--origin 0100H --style registers",
         "0100  3E A0        LD   A,0A0H\n"
         "0102  C7           RST  00\n"
         "0103  18 FE        JR   -2\n"
         "0105  DD CB 05 40  DB   DDH,CBH,05H,40H\n"},
        {"--origin 0x100 --start 0102 --end 0103 --style disassembler",
         "0102  C7           RST  0\n"
         "0103  18 FE        JR   -2         ; 0103\n"},
        // Loaded across the top of memory: the file's tail lies at 0000H on.
        {"--origin FFFE --end FFFF",
         "FFFE  3E A0        LD   A,0A0H\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool("'" + file + "' " + c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments;
        EXPECT_EQ(run.output, c.listing) << c.arguments;
    }
    std::remove(file.c_str());
}

TEST(Z80ToolDisasm, RefusesBadInputWithAnErrorStatus) {
    const std::string small = WriteFile("z80tool_disasm_small", {0x00});
    const std::string large = WriteFile("z80tool_disasm_large", std::vector<unsigned char>(65537, 0));
    // Shell-quoted file names; built by appending, which GCC 12 at -O3 does
    // not mistake for overlapping copies as it does "'" + name.
    const auto quoted = [](const std::string& name) { return std::string(1, '\'').append(name).append(1, '\''); };
    const std::string smallArg = quoted(small);
    struct {
        std::string arguments;
        int status;
    } cases[] = {
        {"", 2},
        {smallArg + " --origin 10000", 2},
        {smallArg + " --start XYZ", 2},
        {smallArg + " --style octal", 2},
        {smallArg + " --start 0010 --end 0001", 2},
        {smallArg + " --bogus", 2},
        {quoted(testing::TempDir() + "no_such_file.bin"), 1},
        {quoted(large), 1},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << "z80tool disasm " << c.arguments;
        EXPECT_EQ(run.output, "") << "z80tool disasm " << c.arguments;
    }
    std::remove(small.c_str());
    std::remove(large.c_str());
}

}  // namespace
