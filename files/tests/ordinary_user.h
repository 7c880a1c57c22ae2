#pragma once
// The administrator's power over files taken from the calling thread while
// an OrdinaryUser lives (writing, reading and searching past a file's mode,
// acting as the owner of any file), so that a test run as root meets the
// modes of its files as an ordinary user meets those of the user's own: a
// file without write permission is refused. The thread keeps its ids, so
// the files that the test made stay its own. Where the thread has no such
// power (a test run by an ordinary user), nothing changes.
//
// A thread that the calling thread starts meanwhile starts without those
// powers too (a thread starts with its creator's), and gets them back when
// the OrdinaryUser ends, through a signal that it answers; one that does not
// answer (it blocks every signal) fails the test, which names it.
//
//   ::chmod(path.c_str(), 0444);
//   {
//       const OrdinaryUser user;
//       EXPECT_EQ(Replace(path, "new").error, EACCES);
//   }
#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tessera::files {

class OrdinaryUser {
public:
    OrdinaryUser() {
        if (::syscall(SYS_capget, &header_, kept_) != 0) {
            ADD_FAILURE() << "the thread's powers cannot be read: " << std::strerror(errno);
            return;
        }
        __user_cap_data_struct fewer[2] = {kept_[0], kept_[1]};
        for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            fewer[CAP_TO_INDEX(power)].effective &= ~CAP_TO_MASK(power);
        if (std::memcmp(fewer, kept_, sizeof fewer) == 0) return;
        // A check of access (access, faccessat) by a process whose real user
        // is root would otherwise give it back every power it may take.
        kept_bits_ = ::prctl(PR_GET_SECUREBITS);
        if (kept_bits_ < 0 || ::prctl(PR_SET_SECUREBITS, kept_bits_ | SECBIT_NO_SETUID_FIXUP) != 0) {
            ADD_FAILURE() << "the administrator's checks of access cannot be changed: " << std::strerror(errno);
            return;
        }
        if (::syscall(SYS_capset, &header_, fewer) != 0) {
            ADD_FAILURE() << "the administrator's power over files cannot be put aside: " << std::strerror(errno);
            ::prctl(PR_SET_SECUREBITS, kept_bits_);
            return;
        }
        reduced_ = Effective(fewer);
        taken_ = true;
    }
    ~OrdinaryUser() {
        if (!taken_) return;
        GiveBack();
        GiveBackToThreadsStartedMeanwhile();
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    static uint64_t Effective(const __user_cap_data_struct (&powers)[2]) {
        return uint64_t{powers[1].effective} << 32 | powers[0].effective;
    }

    // Gives the calling thread its powers back; false where it cannot.
    bool GiveBack() const {
        __user_cap_header_struct header = header_;
        return ::syscall(SYS_capset, &header, kept_) == 0 && ::prctl(PR_SET_SECUREBITS, kept_bits_) == 0;
    }

    // The other threads of the process whose powers are those that this
    // object left: the threads that the calling thread started meanwhile.
    std::vector<pid_t> ThreadsWithoutThePowers() const {
        std::vector<pid_t> threads;
        DIR* tasks = ::opendir("/proc/self/task");
        if (tasks == nullptr) return threads;
        while (const dirent* entry = ::readdir(tasks)) {
            const pid_t thread = static_cast<pid_t>(std::atoi(entry->d_name));
            if (thread <= 0 || thread == ::gettid()) continue;
            std::ifstream status("/proc/self/task/" + std::string(entry->d_name) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("CapEff:") && std::strtoull(line.c_str() + 7, nullptr, 16) == reduced_)
                    threads.push_back(thread);
        }
        ::closedir(tasks);
        return threads;
    }

    // Each thread gives itself the powers back, for only a thread can set
    // its own: a signal makes it do so wherever it is.
    void GiveBackToThreadsStartedMeanwhile() const {
        const std::vector<pid_t> threads = ThreadsWithoutThePowers();
        if (threads.empty()) return;
        const int signal = SIGRTMIN;
        struct sigaction answer {};
        struct sigaction before {};
        answer.sa_handler = [](int) {
            const int saved = errno;
            if (const OrdinaryUser* user = giving_back_.load(); user != nullptr && user->GiveBack()) ++answered_;
            errno = saved;
        };
        answer.sa_flags = SA_RESTART;
        sigemptyset(&answer.sa_mask);
        giving_back_ = this;
        answered_ = 0;
        ::sigaction(signal, &answer, &before);
        int asked = 0;
        for (const pid_t thread : threads) asked += ::syscall(SYS_tgkill, ::getpid(), thread, signal) == 0 ? 1 : 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (answered_ < asked && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A signal still waiting in a thread is dropped before the old
        // action comes back, which for this signal would end the process.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(signal, &ignore, nullptr);
        ::sigaction(signal, &before, nullptr);
        giving_back_ = nullptr;
        for (const pid_t thread : ThreadsWithoutThePowers())
            ADD_FAILURE() << "thread " << thread << ", started while the administrator's power over files was put "
                          << "aside, did not take it back (it blocks signals): end it before the OrdinaryUser ends";
    }

    inline static std::atomic<const OrdinaryUser*> giving_back_{nullptr};
    inline static std::atomic<int> answered_{0};

    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct kept_[2]{};
    int kept_bits_ = 0;
    uint64_t reduced_ = 0;
    bool taken_ = false;
};

}  // namespace tessera::files
