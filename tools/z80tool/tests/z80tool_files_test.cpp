// How the built z80tool copes with what it reads and writes: an input that is
// no plain file is refused at once, a write that fails is reported, a removed
// current folder is no reason to abort, and a run stops on a program that
// prints without end or calls a system function that the harness lacks.
// Every failure is a message on standard error and exit code 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tools/z80tool/tests/run_tool.h"

namespace tessera::test {
namespace {

namespace fs = std::filesystem;

// Long enough for any run that does not hang, short enough that one that
// would wait for ever or read without end fails soon.
constexpr unsigned TimeoutSeconds = 10;

// The subcommands that read a file, with what they need after it.
struct Reader {
    const char* subcommand;
    std::vector<std::string> after;
};
const Reader Readers[] = {
    {"asm", {}},
    {"editor-asm", {}},
    {"disasm", {}},
    {"run", {"--max-instructions", "1000"}},
};

TEST(Z80ToolFiles, InputsThatAreNoPlainFileAreRefusedAtOnce) {
    const TempDir dir("z80tool-inputs");
    const std::string fifo = (dir.Path() / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (dir.Path() / "folder.asm").string();
    fs::create_directory(folder);
    RunSetup setup;
    setup.timeoutSeconds = TimeoutSeconds;
    for (const Reader& reader : Readers) {
        for (const std::string& input : {fifo, folder, std::string("/dev/zero")}) {
            std::vector<std::string> arguments{reader.subcommand, input};
            arguments.insert(arguments.end(), reader.after.begin(), reader.after.end());
            const ToolRun run = RunZ80Tool(arguments, dir.Path(), setup);
            const std::string what = std::string("z80tool ") + reader.subcommand + " " + input;
            EXPECT_EQ(run.status, 1) << what;
            EXPECT_EQ(run.output, "") << what;
            EXPECT_EQ(
                run.errors.rfind(std::string("z80tool ") + reader.subcommand + ": cannot read " + input + ": ", 0), 0u)
                << what << ": " << run.errors;
        }
    }
}

// A text of many lines, so that its listing is longer than the file size
// limit below.
std::string ManyLines() {
    std::string text = " ORG 100H\n";
    for (int i = 0; i < 200; ++i) text += " NOP\n";
    return text;
}

// 0100  LD DE,0200H / LD C,9 / CALL 0005H / RET: prints the 64 KB from
// 0200H on (memory holds no "$") and ends.
const std::vector<unsigned char> PrintsMemory = {0x11, 0x00, 0x02, 0x0E, 0x09, 0xCD, 0x05, 0x00, 0xC9};

TEST(Z80ToolFiles, AFailedWriteIsReportedAndLeavesNoFile) {
    const TempDir dir("z80tool-outputs");
    dir.Write("many.asm", ManyLines());
    dir.Write("nop.asm", " NOP\n");
    dir.Write("nop.z80s", " NOP\r\n");
    dir.Write("zeros.bin", std::string(1024, '\0'));
    dir.Write("prints.com", PrintsMemory);
    // Every file that the program writes, its captured output too, stops
    // growing at 1024 bytes: the program keeps running past the limit
    // itself, and then it is a full disk, as far as it can tell.
    RunSetup setup;
    setup.fileSizeLimit = 1024;
    setup.timeoutSeconds = TimeoutSeconds;
    struct {
        std::vector<std::string> arguments;
        std::string named;  // what the message names
    } cases[] = {
        {{"asm", "many.asm", "-l", "many.lst"}, "many.lst"},
        {{"asm", "many.asm"}, "the standard output"},
        {{"asm", "nop.asm", "-o", "nop.bin"}, "nop.bin"},
        {{"asm", "nop.asm", "-l", "/dev/full"}, "/dev/full"},
        {{"editor-asm", "nop.z80s", "-o", "nop.z80"}, "nop.z80"},
        {{"editor-asm", "nop.z80s", "-e", "/dev/full"}, "/dev/full"},
        {{"disasm", "zeros.bin"}, "the standard output"},
        {{"run", "prints.com"}, "the standard output"},
    };
    for (const auto& c : cases) {
        const std::string what = "z80tool " + testing::PrintToString(c.arguments);
        const ToolRun run = RunZ80Tool(c.arguments, dir.Path(), setup);
        EXPECT_EQ(run.status, 1) << what;
        EXPECT_EQ(run.errors.rfind("z80tool " + c.arguments[0] + ": cannot write " + c.named + ": ", 0), 0u)
            << what << ": " << run.errors;
    }
    // Nothing beside the inputs is left behind: no output, empty or cut
    // short, and no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 5) << "leftovers";
}

TEST(Z80ToolFiles, AssemblesInARemovedCurrentFolder) {
    const TempDir dir("z80tool-no-folder");
    const fs::path source = dir.Write("src/main.asm", " ORG 100H\n#include defs.asm\n LD HL,VALUE\n");
    dir.Write("src/defs.asm", "VALUE EQU 1234H\n");
    auto runInRemovedFolder = [&](const std::string& name) {
        const fs::path gone = dir.Path() / "gone";
        fs::create_directory(gone);
        RunSetup setup;
        setup.removeFolder = true;
        setup.timeoutSeconds = TimeoutSeconds;
        return RunZ80Tool({"asm", name}, gone, setup);
    };

    // A source named from the root is found, and so are its includes.
    const ToolRun run = runInRemovedFolder(source.string());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("0100 21 34 12"), std::string::npos) << run.output;

    // A relative name leads nowhere.
    const ToolRun relative = runInRemovedFolder("main.asm");
    EXPECT_EQ(relative.status, 1);
    EXPECT_EQ(relative.errors.rfind("z80tool asm: cannot read main.asm: ", 0), 0u) << relative.errors;
}

// Both processors behind "z80tool run".
const char* const Engines[] = {"tessera", "editor"};

ToolRun RunProgram(const std::vector<unsigned char>& program, const std::string& engine) {
    const TempDir dir("z80tool-run");
    RunSetup setup;
    setup.timeoutSeconds = TimeoutSeconds;
    return RunZ80Tool(
        {"run", dir.Write("program.com", program).string(), "--engine", engine, "--max-instructions", "1000"}, {},
        setup);
}

TEST(Z80ToolFiles, ARunStopsOnceItsOutputPassesFourMegabytes) {
    // 0100  LD DE,0200H / LD C,9 / CALL 0005H / JR 0100H: 64 KB a call, for ever.
    const std::vector<unsigned char> loop = {0x11, 0x00, 0x02, 0x0E, 0x09, 0xCD, 0x05, 0x00, 0x18, 0xF6};
    for (const char* engine : Engines) {
        const ToolRun run = RunProgram(loop, engine);
        EXPECT_EQ(run.status, 1) << engine;
        EXPECT_EQ(run.output.size(), 4u << 20) << engine << ": what was printed up to the limit is kept";
        EXPECT_NE(run.errors.find("z80tool run: output limit of 4 MB reached"), std::string::npos)
            << engine << ": " << run.errors;
        EXPECT_NE(run.errors.find("returning to 0108"), std::string::npos) << engine << ": " << run.errors;
    }
}

TEST(Z80ToolFiles, ARunStopsOnAnUnknownSystemCall) {
    // 0100  LD E,'A' / LD C,2 / CALL 0005H / LD C,11 / CALL 0005H / RET
    const std::vector<unsigned char> program = {0x1E, 0x41, 0x0E, 0x02, 0xCD, 0x05, 0x00,
                                                0x0E, 0x0B, 0xCD, 0x05, 0x00, 0xC9};
    for (const char* engine : Engines) {
        const ToolRun run = RunProgram(program, engine);
        EXPECT_EQ(run.status, 1) << engine;
        EXPECT_EQ(run.output, "A") << engine;
        EXPECT_NE(run.errors.find("z80tool run: unknown BDOS function 11 (0BH) at 0005, returning to 010C"),
                  std::string::npos)
            << engine << ": " << run.errors;
    }
}

}  // namespace
}  // namespace tessera::test
