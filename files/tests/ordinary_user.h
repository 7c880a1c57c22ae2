#pragma once
// The administrator's power over files taken from the calling thread while
// an OrdinaryUser lives (writing, reading and searching past a file's mode,
// acting as the owner of any file), so that a test run as root meets the
// modes of its files as an ordinary user meets those of the user's own: a
// file without write permission is refused. The thread keeps its ids, so
// the files that the test made stay its own. Where the thread has no such
// power (a test run by an ordinary user), nothing changes.
//
//   ::chmod(path.c_str(), 0444);
//   {
//       const OrdinaryUser user;
//       EXPECT_EQ(Replace(path, "new").error, EACCES);
//   }
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
        taken_ = true;
    }
    ~OrdinaryUser() {
        if (!taken_) return;
        ::syscall(SYS_capset, &header_, kept_);
        ::prctl(PR_SET_SECUREBITS, kept_bits_);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct kept_[2]{};
    int kept_bits_ = 0;
    bool taken_ = false;
};

}  // namespace tessera::files
