#pragma once
// A system call that fails as a disk or a folder would fail it, for tests
// of what a program tells when a file cannot be written: a full disk
// (ENOSPC from fsync or fallocate), a file that the user may not write
// (EACCES from faccessat), even for the administrator, who may write any
// file. The filter stays for the life of the process, so it is set in a
// process of its own (a forked child, ExpectToRunOnUnderSizeLimit).
//
//   ExpectToRunOnUnderSizeLimit(RLIM_INFINITY, [&] {
//       ASSERT_TRUE(FailCalls(__NR_fsync, ENOSPC));
//       EXPECT_EQ(Replace(path, "new").error, ENOSPC);
//   }, folder);
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tessera::files {

// Makes every later call of the system function number call (__NR_...) by
// this thread, and the processes and threads it starts, fail with error
// (none when error is 0), through a system call filter. False where a
// filter cannot be set.
inline bool FailCalls(long call, int error) {
    if (error == 0) return true;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Whether FailCalls can set its filter here (a container may forbid it),
// tried in a forked child so that this process stays as it is.
inline bool CanFailCalls() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(FailCalls(__NR_getppid, EPERM) ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tessera::files
