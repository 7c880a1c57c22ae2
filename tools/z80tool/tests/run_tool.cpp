/*
 * Runs a program in a forked child and hands back its exit code and everything it printed. The
 * child's output goes to files in a temporary folder, which the parent reads after the child has
 * ended and before that folder is removed, so large output cannot block on a full pipe. Limits and
 * folder changes are made between fork and exec and so touch the child alone. The same temporary
 * folder type serves tests for their own files.
 */
#include "tools/z80tool/tests/run_tool.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#ifndef TESSERA_Z80TOOL
#define TESSERA_Z80TOOL "z80tool"
#endif

namespace tessera::test {

namespace fs = std::filesystem;

namespace {

// In the child: fd becomes the file at path, opened with flags.
bool Redirect(int fd, const char* path, int flags) {
    const int opened = ::open(path, flags, 0600);
    // The program needs only the copy at fd, so the first descriptor is closed.
    return opened >= 0 && ::dup2(opened, fd) >= 0 && ::close(opened) == 0;
}

}  // namespace

ToolRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& dir,
                   const RunSetup& setup) {
    // Kept apart from dir, so that the captured files neither show up among the test's own files
    // nor stop removeFolder from finding dir empty.
    const TempDir capture("run");
    const std::string out = (capture.Path() / "stdout").string();
    const std::string err = (capture.Path() / "stderr").string();
    const std::string programPath = program.string();
    const std::string folder = dir.string();
    // Everything the child needs is built before fork: it only makes system calls.
    std::vector<char*> argv;
    // The pointers refer into programPath and arguments, which must stay unchanged until execv;
    // the list has to end with a null pointer.
    argv.push_back(const_cast<char*>(programPath.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    ToolRun run;
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        const int writeFlags = O_WRONLY | O_CREAT | O_TRUNC;
        // The folder changes before exec, so a relative program path is looked up from dir.
        // Failures leave through _exit, which does not flush the output buffers copied from the
        // parent, and show as status 127.
        if ((!folder.empty() && ::chdir(folder.c_str()) != 0) || !Redirect(0, "/dev/null", O_RDONLY) ||
            !Redirect(1, out.c_str(), writeFlags) || !Redirect(2, err.c_str(), writeFlags))
            ::_exit(127);
        if (setup.removeFolder && ::rmdir(folder.c_str()) != 0) ::_exit(127);
        if (setup.fileSizeLimit >= 0) {
            // The limit carries over exec and covers the captured output as well.
            const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit), static_cast<rlim_t>(setup.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
        }
        // A pending alarm outlives exec, and its signal ends the program.
        if (setup.timeoutSeconds > 0) ::alarm(setup.timeoutSeconds);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A signal may interrupt the wait, which is then repeated; any other error leaves status at
    // -1.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFile(out);
    run.errors = ReadFile(err);
    return run;
}

ToolRun RunZ80Tool(const std::vector<std::string>& arguments, const fs::path& dir, const RunSetup& setup) {
    return RunProgram(TESSERA_Z80TOOL, arguments, dir, setup);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TempDir::TempDir(const std::string& name) {
    static int count = 0;
    path_ = fs::temp_directory_path() /
            ("tessera-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
    // Clears what an earlier process with the same id may have left under this name.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
}

fs::path TempDir::Write(const fs::path& name, std::string_view bytes) const {
    const fs::path path = path_ / name;
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

fs::path TempDir::Write(const fs::path& name, const std::vector<unsigned char>& bytes) const {
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace tessera::test
