#pragma once
// What the tests that run a command-line program share: running it with its
// arguments (no shell in between, so nothing needs quoting), with its
// output, error output and exit code captured, and a temporary folder for
// the files it reads and writes.
//
//     TempDir dir("disasm");
//     const std::filesystem::path image = dir.Write("image.bin", std::string("\x3E\xA0", 2));
//     const ToolRun run = RunZ80Tool({"disasm", image.string(), "--origin", "0100"});
//     EXPECT_EQ(run.status, 0) << run.errors;
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessera::test {

struct ToolRun {
    std::string output;  // standard output
    std::string errors;  // standard error
    int status = -1;     // the exit code; -1 when the program could not run or was killed
};

// What the child process meets besides its folder, for tests of how a
// program copes:
//
//     RunSetup setup;
//     setup.timeoutSeconds = 10;  // a program that would wait forever is killed
//     setup.fileSizeLimit = 1024;  // every file it writes, its captured output too, ends there
//     RunZ80Tool({"asm", "big.asm", "-l", "big.lst"}, dir, setup);
struct RunSetup {
    // Killed (status -1) when it has not ended after this many seconds; 0: never.
    unsigned timeoutSeconds = 0;
    // No file may grow past this many bytes (RLIMIT_FSIZE); negative: no
    // limit. The signal that passing it sends is left as it is: the program
    // must keep itself running, and a write past the limit then fails as
    // on a full disk.
    long long fileSizeLimit = -1;
    // The child removes its folder (dir, which must then be empty) once it
    // is in it, so that the program runs in a folder that no longer exists.
    bool removeFolder = false;
};

// Runs program (a path) with arguments in folder dir (the test's own current
// folder when empty), standard input empty.
ToolRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& dir = {}, const RunSetup& setup = {});
// Runs the z80tool this build made.
ToolRun RunZ80Tool(const std::vector<std::string>& arguments, const std::filesystem::path& dir = {},
                   const RunSetup& setup = {});

// The whole content of a file ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);

// A new folder under the system's temporary folder, removed with everything
// in it when the object goes. Its name holds the process id and a count, so
// tests running at the same time (other builds, other cases) keep apart.
class TempDir {
public:
    explicit TempDir(const std::string& name);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes bytes to the file name (a relative path, its folders created)
    // in this folder and returns the file's path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const;
    std::filesystem::path Write(const std::filesystem::path& name, const std::vector<unsigned char>& bytes) const;

private:
    std::filesystem::path path_;
};

// One z80tool subcommand run in a temporary folder of its own, where the
// test writes the files it reads and reads the files it writes:
//
//     SubcommandFolder tool("editor-asm", "z80tool-editor-asm");
//     tool.Dir().Write("good.asm", " NOP\r\n");
//     EXPECT_EQ(tool.Run({"good.asm", "-o", "good.z80"}), 0) << tool.last.errors;
//     EXPECT_EQ(tool.Read("good.z80").size(), 65536u);
class SubcommandFolder {
public:
    SubcommandFolder(std::string subcommand, const std::string& folder_name)
        : subcommand_(std::move(subcommand)), dir_(folder_name) {}

    const TempDir& Dir() const { return dir_; }
    // Runs "z80tool SUBCOMMAND arguments..." in the folder, keeps the run in
    // last and returns its exit code.
    int Run(std::vector<std::string> arguments, const RunSetup& setup = {}) {
        arguments.insert(arguments.begin(), subcommand_);
        last = RunZ80Tool(arguments, dir_.Path(), setup);
        return last.status;
    }
    std::string Read(const std::string& name) const { return ReadFile(dir_.Path() / name); }

    ToolRun last;

private:
    std::string subcommand_;
    TempDir dir_;
};

}  // namespace tessera::test
