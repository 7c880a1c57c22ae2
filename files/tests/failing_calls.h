#pragma once
// A system call that fails as a disk or a folder would fail it, for tests
// of what a program tells when a file cannot be written: a full disk
// (ENOSPC from fsync or fallocate), a file that the user may not write
// (EACCES from faccessat), even for the administrator, who may write any
// file; or one that the test answers itself, where a disk does more than
// fail (AnswerCalls). The filter stays for the life of the process, so it
// is set in a process of its own (a forked child,
// ExpectToRunOnUnderSizeLimit).
//
//   ExpectToRunOnUnderSizeLimit(RLIM_INFINITY, [&] {
//       ASSERT_TRUE(FailCalls(__NR_fsync, ENOSPC));
//       EXPECT_EQ(Replace(path, "new").error, ENOSPC);
//   }, folder);
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/ucontext.h>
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

// A test's answer to a system call in place of the system's: it takes the
// call's six arguments and gives its result, or minus an error number.
using CallAnswer = long (*)(const long (&arguments)[6]);

namespace answered_calls {

struct Entry {
    long call;
    CallAnswer answer;
};
inline Entry entries[8]{};

// Runs the answer of the call that the filter stopped, in the thread that
// made it, and gives its result to the thread as the call's own.
inline void Answer(int, siginfo_t* info, void* context) {
    CallAnswer answer = nullptr;
    for (const Entry& e : entries)
        if (e.answer != nullptr && e.call == info->si_syscall) answer = e.answer;
    auto* machine = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    greg_t* r = machine->uc_mcontext.gregs;
    const long arguments[6] = {r[REG_RDI], r[REG_RSI], r[REG_RDX], r[REG_R10], r[REG_R8], r[REG_R9]};
    r[REG_RAX] = answer != nullptr ? answer(arguments) : -ENOSYS;
#elif defined(__aarch64__)
    auto& x = machine->uc_mcontext.regs;
    const long arguments[6] = {static_cast<long>(x[0]), static_cast<long>(x[1]), static_cast<long>(x[2]),
                               static_cast<long>(x[3]), static_cast<long>(x[4]), static_cast<long>(x[5])};
    x[0] = static_cast<unsigned long>(answer != nullptr ? answer(arguments) : -ENOSYS);
#endif
}

}  // namespace answered_calls

// Makes every later call of the system function number call by this thread,
// and the processes and threads it starts, get answer's result in place of
// the system's: the filter stops the call and a signal handler answers it.
// False where it cannot (no filter, no room for more answers, or a
// processor whose registers this does not know).
inline bool AnswerCalls(long call, CallAnswer answer) {
#if defined(__x86_64__) || defined(__aarch64__)
    answered_calls::Entry* free = nullptr;
    for (answered_calls::Entry& e : answered_calls::entries)
        if (e.answer == nullptr && free == nullptr) free = &e;
    if (free == nullptr) return false;
    struct sigaction action {};
    action.sa_sigaction = answered_calls::Answer;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGSYS, &action, nullptr) != 0) return false;
    *free = {call, answer};
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    static_cast<void>(call);
    static_cast<void>(answer);
    return false;
#endif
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
