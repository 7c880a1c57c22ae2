#pragma once
// A file size limit on this process while it lives, with the signal that
// passing the limit sends ignored: a write past the limit fails (EFBIG)
// instead of ending the process, as it does for a user who works under
// such a limit.
//
//   {
//       const FileSizeLimit limit(1024);
//       EXPECT_FALSE(Replace(path, std::string(5000, 'x')));
//   }
#include <sys/resource.h>

#include <csignal>

namespace tessera::files {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*signal_)(int);
    rlimit old_{};
};

}  // namespace tessera::files
