#pragma once
// A file size limit on this process while it lives, and a new process of
// the test program that runs under one. Neither touches the signal that
// passing the limit sends: a write past the limit fails (EFBIG) only where
// the process started as the programs do (files::KeepRunningPastSizeLimit,
// which the programs' application object calls, and so the window tests'),
// and otherwise the system ends the process, as it would end a program that
// forgot.
//
//   {
//       const FileSizeLimit limit(1024);
//       EXPECT_FALSE(Replace(path, std::string(5000, 'x')));
//   }
//   ExpectToRunOnUnderSizeLimit(1024, [&] { EXPECT_FALSE(Save()); }, folder);
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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

// Runs body in a new process of this test program, started afresh as the
// program starts (its main runs again, up to this call), under a file size
// limit of bytes, and expects the process to run on to the end of body
// with no test failing there: a signal that ends it (SIGXFSZ when a write
// passes the limit, SIGALRM when it does not end within a minute) fails the
// test. The process's destructors do not run, so body's own folder is
// removed at its end.
inline void ExpectToRunOnUnderSizeLimit(rlim_t bytes, const std::function<void()>& body,
                                        const std::filesystem::path& own_folder) {
    // A fresh process, not a copy: a copy of a process with threads may
    // wait for ever on a lock that one of them held.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(60);
            {
                const FileSizeLimit limit(bytes);
                body();
            }
            std::error_code ignored;
            std::filesystem::remove_all(own_folder, ignored);
            std::fflush(nullptr);
            ::_exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "the program did not run on under the limit";
}

}  // namespace tessera::files
