#pragma once
// A file size limit on this process while it lives, and a child process
// that runs under one. Neither touches the signal that passing the limit
// sends: a write past the limit fails (EFBIG) only where the process
// started as the programs do (files::KeepRunningPastSizeLimit, which the
// programs' application object calls, and the window tests' with it), and
// otherwise the system ends the process, as it would end a program that
// forgot.
//
//   {
//       const FileSizeLimit limit(1024);
//       EXPECT_FALSE(Replace(path, std::string(5000, 'x')));
//   }
//   EXPECT_EQ(ExitUnderSizeLimit(1024, [&] { return Save() ? 1 : 0; }), 0);
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

namespace tessera::files {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
};

// Runs body in a child process, a copy of this one, under a file size limit
// of bytes, and gives how the child ended: body's result as its exit code,
// or, as a shell tells it, 128 and the number of the signal that ended it
// (153: SIGXFSZ, a write passed the limit; 142: SIGALRM, it did not end
// within a minute). What the child printed is flushed before it ends.
inline int ExitUnderSizeLimit(rlim_t bytes, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::alarm(60);
        int code = 0;
        {
            const FileSizeLimit limit(bytes);
            code = body();
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tessera::files
