// Reading without waiting, sizes before bytes, and saves that keep
// read-only files, links, long names and paths, and files that other users
// share: fixtures in a temporary folder.
#include "files/file_access.h"
#include "files/tests/failing_calls.h"
#include "files/tests/ordinary_user.h"
#include "files/tests/scratch_folder.h"
#include "files/tests/socket_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tessera::files {
namespace {

namespace fs = std::filesystem;

class FileAccess : public ::testing::Test {
protected:
    // A call that waits for another process would hang the test: end it.
    void SetUp() override { ::alarm(20); }
    void TearDown() override { ::alarm(0); }

    std::string Path(const std::string& name) const { return dir_.Path(name); }
    size_t EntriesInFolder() const { return dir_.Entries(); }

    ScratchFolder dir_{"fileaccess"};
};

// An access-control list as the system stores it in a file's attribute
// system.posix_acl_access: a version, then each entry's tag (0x01 the
// owner, 0x02 a user, 0x04 the group, 0x10 the mask, 0x20 others),
// permissions (4 read, 2 write) and id (a user's; none for the others).
struct [[gnu::packed]] AccessEntry {
    uint16_t tag, permissions;
    uint32_t id;
};
constexpr uint32_t NoAccessId = ~0u;
std::string AccessListBytes(std::initializer_list<AccessEntry> entries) {
    std::string list("\x02\0\0\0", 4);
    for (const AccessEntry& e : entries) list.append(reinterpret_cast<const char*>(&e), sizeof e);
    return list;
}

// The value of a file's extended attribute; "" where it has none.
std::string AttributeOf(const std::string& path, const char* name) {
    std::string value(256, '\0');
    const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return value;
}

TEST_F(FileAccess, APipeASocketOrADeviceIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    ASSERT_TRUE(MakeSocketFile(Path("socket")));
    fs::create_directory(Path("folder"));
    struct Case {
        const char* name;
        std::function<Outcome()> run;
        Fault fault;
        int error;
    };
    std::string bytes = "kept";
    uint8_t start[16];
    size_t got = 99;
    const Case cases[] = {
        {"read the start of a pipe", [&] { return ReadStart(Path("pipe"), start, got); }, Fault::NotPlainFile, 0},
        {"read a whole pipe", [&] { return ReadWhole(Path("pipe"), 100, bytes); }, Fault::NotPlainFile, 0},
        {"read the start of a socket", [&] { return ReadStart(Path("socket"), start, got); }, Fault::NotPlainFile, 0},
        {"read a whole socket", [&] { return ReadWhole(Path("socket"), 100, bytes); }, Fault::NotPlainFile, 0},
        {"read a device", [&] { return ReadWhole("/dev/zero", 100, bytes); }, Fault::NotPlainFile, 0},
        {"read a folder", [&] { return ReadWhole(Path("folder"), 100, bytes); }, Fault::System, EISDIR},
        {"write into a pipe nobody reads", [&] { return WriteOver(Path("pipe"), std::span<const uint8_t>(start)); },
         Fault::NotPlainFile, 0},
        {"replace a pipe", [&] { return Replace(Path("pipe"), "NOP"); }, Fault::NotPlainFile, 0},
        {"replace a socket", [&] { return Replace(Path("socket"), "NOP"); }, Fault::NotPlainFile, 0},
    };
    for (const Case& c : cases) {
        const Outcome r = c.run();
        EXPECT_EQ(r.fault, c.fault) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    EXPECT_TRUE(fs::is_socket(Path("socket")));
    EXPECT_EQ(EntriesInFolder(), 3u) << "no temporary file left";
}

TEST_F(FileAccess, AFileWhoseReadWouldWaitIsRefused) {
    // The kernel's message file looks plain, but a read waits for the next
    // message. Only the administrator may open it.
    const int fd = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
    if (fd < 0) GTEST_SKIP() << "/proc/kmsg cannot be opened here";
    ::close(fd);
    std::string bytes;
    EXPECT_EQ(ReadWhole("/proc/kmsg", 1 << 20, bytes).fault, Fault::NotPlainFile);
}

TEST_F(FileAccess, TheSizeIsCheckedBeforeAnyByteIsRead) {
    // A sparse file of 64 GB: reading it would take minutes and more memory
    // than there is.
    { std::ofstream(Path("huge"), std::ios::binary); }
    fs::resize_file(Path("huge"), uintmax_t{64} << 30);
    Put(Path("five"), "abcde");
    struct Case {
        std::string path;
        size_t limit;
        Fault fault;
        std::string bytes;
    } cases[] = {
        {Path("huge"), 1 << 20, Fault::TooLarge, "kept"},
        {Path("five"), 5, Fault::None, "abcde"},
        {Path("five"), 4, Fault::TooLarge, "kept"},
        {Path("five"), 0, Fault::TooLarge, "kept"},
    };
    for (const Case& c : cases) {
        std::string bytes = "kept";
        EXPECT_EQ(ReadWhole(c.path, c.limit, bytes).fault, c.fault) << c.path << " " << c.limit;
        EXPECT_EQ(bytes, c.bytes) << c.path << " " << c.limit;
    }
    // A plain-looking file that gives its size as 0 is still read whole.
    std::string status;
    ASSERT_TRUE(ReadWhole("/proc/self/status", 1 << 20, status));
    EXPECT_NE(status.find("Name:"), std::string::npos);
}

TEST_F(FileAccess, AReadOnlyFileIsNotReplaced) {
    Put(Path("kept.asm"), "old text");
    ::chmod(Path("kept.asm").c_str(), 0444);
    ASSERT_EQ(::symlink("kept.asm", Path("link.asm").c_str()), 0);
    const OrdinaryUser user;
    for (const char* name : {"kept.asm", "link.asm"}) {
        const Outcome r = Replace(Path(name), "new text");
        EXPECT_EQ(r.fault, Fault::System) << name;
        EXPECT_EQ(r.error, EACCES) << name;
    }
    // Nor written over.
    const uint8_t byte = 0;
    EXPECT_EQ(WriteOver(Path("kept.asm"), std::span(&byte, 1)).error, EACCES);
    EXPECT_EQ(Contents(Path("kept.asm")), "old text");
    EXPECT_EQ(EntriesInFolder(), 2u) << "no temporary file left";
}

TEST_F(FileAccess, AReplacementWritesTheFileThatALinkPointsTo) {
    fs::create_directory(Path("real"));
    Put(Path("real/target.asm"), "old text");
    ::chmod(Path("real/target.asm").c_str(), 0640);
    // A relative link, a link to it from another folder, and an absolute one.
    ASSERT_EQ(::symlink("real/target.asm", Path("relative.asm").c_str()), 0);
    fs::create_directory(Path("other"));
    ASSERT_EQ(::symlink("../relative.asm", Path("other/chained.asm").c_str()), 0);
    ASSERT_EQ(::symlink(Path("real/target.asm").c_str(), Path("absolute.asm").c_str()), 0);
    for (const char* name : {"relative.asm", "other/chained.asm", "absolute.asm"}) {
        const std::string text = std::string("new text through ") + name;
        ASSERT_TRUE(Replace(Path(name), text)) << name;
        EXPECT_TRUE(fs::is_symlink(Path(name))) << name;
        EXPECT_EQ(Contents(Path("real/target.asm")), text) << name;
    }
    EXPECT_EQ(fs::status(Path("real/target.asm")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("real")), {}), 1) << "no temporary file left";

    // A link whose target is yet to be made: the save makes it.
    ASSERT_EQ(::symlink("real/new.asm", Path("dangling.asm").c_str()), 0);
    ASSERT_TRUE(Replace(Path("dangling.asm"), "made"));
    EXPECT_TRUE(fs::is_symlink(Path("dangling.asm")));
    EXPECT_EQ(Contents(Path("real/new.asm")), "made");

    // A ring of links is refused.
    ASSERT_EQ(::symlink("ring2", Path("ring1").c_str()), 0);
    ASSERT_EQ(::symlink("ring1", Path("ring2").c_str()), 0);
    EXPECT_EQ(Replace(Path("ring1"), "x").error, ELOOP);
}

// What is in the folder, links and all, told without following a link
// or opening a file: each entry's path, type and size.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        const fs::file_status st = e.symlink_status();
        out.push_back(e.path().string() + " " + std::to_string(static_cast<int>(st.type())) + " " +
                      (fs::is_regular_file(st) ? std::to_string(e.file_size()) : ""));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The look ahead at a save tells what the save would then do, and neither
// opens nor makes a file: a save at the same path right after gives the
// same answer.
TEST_F(FileAccess, TheCheckBeforeASaveTellsWhatTheSaveWouldDo) {
    Put(Path("plain.asm"), "old");
    Put(Path("read-only.asm"), "old");
    ::chmod(Path("read-only.asm").c_str(), 0444);
    fs::create_directory(Path("folder"));
    fs::create_directory(Path("locked"));
    Put(Path("locked/own.asm"), "old");
    ::chmod(Path("locked").c_str(), 0555);
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    const std::pair<const char*, const char*> links[] = {
        {"dangling.asm", "folder/new.asm"},    {"chained.asm", "folder/via.asm"}, {"folder/via.asm", "made.asm"},
        {"to-plain.asm", "plain.asm"},         {"nowhere.asm", "missing/new.asm"}, {"to-folder", "folder"},
        {"ring1", "ring2"},                    {"ring2", "ring1"},                {"to-pipe", "pipe"},
    };
    for (const auto& [name, target] : links) ASSERT_EQ(::symlink(target, Path(name).c_str()), 0);
    struct Case {
        std::string name;
        Fault fault;
        int error;
        bool exists;
    } cases[] = {
        {"new.asm", Fault::None, 0, false},
        {"plain.asm", Fault::None, 0, true},
        {"missing/new.asm", Fault::System, ENOENT, false},
        {"folder", Fault::System, EISDIR, true},
        {"pipe", Fault::NotPlainFile, 0, true},
        {"read-only.asm", Fault::System, EACCES, true},
        {"locked/new.asm", Fault::System, EACCES, false},
        {"locked/own.asm", Fault::None, 0, true},  // written over in place
        {"dangling.asm", Fault::None, 0, false},
        {"chained.asm", Fault::None, 0, false},
        {"to-plain.asm", Fault::None, 0, true},
        {"nowhere.asm", Fault::System, ENOENT, false},
        {"to-folder", Fault::System, EISDIR, true},
        {"ring1", Fault::System, ELOOP, false},
        {"to-pipe", Fault::NotPlainFile, 0, true},
        {std::string(PATH_MAX, 'a'), Fault::System, ENAMETOOLONG, false},
    };
    const OrdinaryUser user;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        const std::vector<std::string> before = Listing(dir_.Folder());
        const SaveCheck check = CheckReplace(Path(c.name));
        const Outcome& checked = check.refusal;
        EXPECT_EQ(checked.fault, c.fault);
        EXPECT_EQ(checked.error, c.error) << std::strerror(checked.error);
        EXPECT_EQ(check.exists, c.exists);
        EXPECT_EQ(Listing(dir_.Folder()), before) << "the check changed nothing";
        const Outcome saved = Replace(Path(c.name), "new");
        EXPECT_EQ(saved.fault, checked.fault) << "as the save";
        EXPECT_EQ(saved.error, checked.error) << "as the save: " << std::strerror(saved.error);
    }
    ::chmod(Path("locked").c_str(), 0755);
}

// The user's own file with an access-control list that lets a colleague
// read it and keeps the group out, whose mode's group bits are the list's
// mask (read): without the list the group could read the file. Where the
// user may not read the file, a save reads the list without opening the
// file and keeps it; a user attribute of such a file does not show even
// to its owner, so the save could neither keep it on a new file nor write
// the old bytes back into this one, and is refused. The check before a save
// says what the save then does. On the test's own file system, which takes
// both kinds of attribute.
TEST_F(FileAccess, AnAccessListIsKeptOrTheSaveRefusedWhereTheUserMayNotRead) {
    constexpr uint32_t Colleague = 4242;  // an id, whether or not an account has it
    // The owner may write, or read and write; the colleague and the mask read.
    const auto list = [&](uint16_t owner) {
        return AccessListBytes({{0x01, owner, NoAccessId},
                                {0x02, 4, Colleague},
                                {0x04, 0, NoAccessId},
                                {0x10, 4, NoAccessId},
                                {0x20, 0, NoAccessId}});
    };
    struct Case {
        const char* what;
        std::string list;  // none where empty; it sets the mode
        mode_t mode;       // where there is no list
        bool note;         // a user attribute
        Fault fault;
    } cases[] = {
        {"a write-only file with an access list", list(2), 0, false, Fault::None},
        {"a write-only file with an access list and a user attribute", list(2), 0, true, Fault::WriteOnly},
        {"a write-only file with a user attribute", "", 0200, true, Fault::WriteOnly},
        {"a readable file with an access list and a user attribute", list(6), 0, true, Fault::None},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = Path("listed" + std::to_string(++n));
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string path = folder + "/kept.asm";
        Put(path, "old text");
        ASSERT_EQ(::chmod(path.c_str(), c.list.empty() ? c.mode : 0600), 0);
        if (c.note) {
            ASSERT_EQ(::setxattr(path.c_str(), "user.note", "kept note", 9, 0), 0)
                << "the test's file system takes no user attribute: " << std::strerror(errno);
        }
        if (!c.list.empty()) {
            ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", c.list.data(), c.list.size(), 0), 0)
                << "the test's file system takes no access list: " << std::strerror(errno);
        }
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        SaveCheck check;
        Outcome saved;
        {
            const OrdinaryUser user;
            check = CheckReplace(path);
            saved = Replace(path, "new text");
        }
        EXPECT_EQ(check.refusal.fault, c.fault) << "as the save";
        EXPECT_TRUE(check.exists);
        EXPECT_EQ(saved.fault, c.fault) << std::strerror(saved.error);
        EXPECT_EQ(Contents(path), c.fault == Fault::None ? "new text" : "old text");
        EXPECT_EQ(AttributeOf(path, "system.posix_acl_access"), c.list);
        EXPECT_EQ(AttributeOf(path, "user.note"), c.note ? "kept note" : "");
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << "no temporary file left";
    }
}

TEST_F(FileAccess, EveryNameTheFileSystemTakesCanBeSaved) {
    // The longest names: 255 bytes, in ASCII and in two-byte letters (the
    // temporary name beside them must not cut a letter in two either).
    std::string accented;
    while (accented.size() + 2 <= 251) accented += "\xC3\xA1";  // á
    for (const std::string& name :
         {std::string(255, 'a'), std::string(251, 'b') + ".asm", accented + "a.asm", std::string("x")}) {
        SCOPED_TRACE(name.size());
        Put(Path(name), "old");
        ASSERT_TRUE(Replace(Path(name), "new " + name));
        EXPECT_EQ(Contents(Path(name)), "new " + name);
        fs::remove(Path(name));
        ASSERT_TRUE(Replace(Path(name), "made"));
        EXPECT_EQ(Contents(Path(name)), "made");
        fs::remove(Path(name));
        EXPECT_EQ(EntriesInFolder(), 0u) << "no temporary file left";
    }
}

TEST_F(FileAccess, AFileIsSavedAtEveryPathTheSystemOpensAndAtNoLongerOne) {
    // Paths about the system's limit, made of nested folders that can only
    // be made one inside the other. A save there works relative to its
    // folder, so it could make a file at a longer path, which nothing could
    // then open by its name: such a path is refused as a read refuses it.
    struct Case {
        size_t length;
        bool saved;
    } cases[] = {{4088, true}, {4094, true}, {4095, true}, {4096, false}, {4104, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string folder = Path("deep");
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        int at = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(at, 0);
        while (c.length - folder.size() - 1 > 255) {
            const std::string step(200, 'd');
            ASSERT_EQ(::mkdirat(at, step.c_str(), 0700), 0);
            const int inner = ::openat(at, step.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(at);
            at = inner;
            ASSERT_GE(at, 0);
            folder += "/" + step;
        }
        const std::string name(c.length - folder.size() - 1, 'f');
        const int fd = ::openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "old", 3), 3);
        ::close(fd);
        const auto read = [&](const std::string& file) {
            std::string bytes = "unread";
            const int opened = ::openat(at, file.c_str(), O_RDONLY | O_CLOEXEC);
            if (opened >= 0) {
                char buffer[16];
                const ssize_t n = ::read(opened, buffer, sizeof buffer);
                bytes.assign(buffer, n < 0 ? 0 : static_cast<size_t>(n));
                ::close(opened);
            }
            return bytes;
        };

        const std::string path = folder + "/" + name;
        ASSERT_EQ(path.size(), c.length);
        std::string bytes;
        const Outcome opened = ReadWhole(path, 100, bytes);
        EXPECT_EQ(static_cast<bool>(opened), c.saved);
        const Outcome saved = Replace(path, "new");
        EXPECT_EQ(static_cast<bool>(saved), c.saved) << std::strerror(saved.error);
        if (c.saved) {
            ASSERT_TRUE(ReadWhole(path, 100, bytes));
            EXPECT_EQ(bytes, "new");
        } else {
            EXPECT_EQ(saved.error, ENAMETOOLONG);
            EXPECT_EQ(read(name), "old");
        }
        // And a file that the save makes there.
        const std::string made(name.size(), 'g');
        const Outcome made_saved = Replace(folder + "/" + made, "made");
        EXPECT_EQ(static_cast<bool>(made_saved), c.saved);
        EXPECT_EQ(read(made), c.saved ? "made" : "unread");
        ::close(at);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), c.saved ? 2 : 1) << "no temporary file left";
        fs::remove_all(Path("deep"));
    }
}

// The powers over files of the calling thread: its effective set and its
// secure bits.
std::pair<uint64_t, int> PowersOfThisThread() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct powers[2]{};
    EXPECT_EQ(::syscall(SYS_capget, &header, powers), 0);
    return {uint64_t{powers[1].effective} << 32 | powers[0].effective, ::prctl(PR_GET_SECUREBITS)};
}

// A thread started while an OrdinaryUser lives starts as its creator is
// then, without the administrator's power over files, and has it back, as
// its creator has, once the OrdinaryUser has ended.
TEST(OrdinaryUserThreads, AThreadStartedMeanwhileHasThePowersBackAfterwards) {
    const std::pair<uint64_t, int> before = PowersOfThisThread();
    std::pair<uint64_t, int> reduced, at_start, afterwards;
    std::promise<void> started, go_on;
    std::thread thread;
    {
        const OrdinaryUser user;
        reduced = PowersOfThisThread();
        thread = std::thread([&, wait = go_on.get_future()] {
            at_start = PowersOfThisThread();
            started.set_value();
            wait.wait();
            afterwards = PowersOfThisThread();
        });
        started.get_future().wait();
    }
    go_on.set_value();
    thread.join();
    EXPECT_EQ(at_start, reduced);
    EXPECT_EQ(afterwards, before);
    EXPECT_EQ(PowersOfThisThread(), before);
}

// A thread that blocks every signal cannot be made to take the powers back
// itself: the OrdinaryUser names it, and the test fails.
TEST(OrdinaryUserThreads, AThreadThatCannotTakeThePowersBackIsNamed) {
    static std::promise<void> started, go_on;
    static std::thread thread;
    static std::pair<uint64_t, int> before;
    before = PowersOfThisThread();
    if ((before.first & (uint64_t{1} << CAP_DAC_OVERRIDE)) == 0)
        GTEST_SKIP() << "the thread holds no power over files to put aside: it runs as an ordinary user";
    EXPECT_NONFATAL_FAILURE(
        {
            const OrdinaryUser user;
            thread = std::thread([wait = go_on.get_future()] {
                sigset_t every;
                sigfillset(&every);
                ::pthread_sigmask(SIG_BLOCK, &every, nullptr);
                started.set_value();
                wait.wait();
            });
            started.get_future().wait();
        },
        "did not take it back");
    go_on.set_value();
    thread.join();
    EXPECT_EQ(PowersOfThisThread(), before);
}

// What the saver's disk does besides taking bytes.
struct SaverDisk {
    rlim_t size_limit;  // the saver's file size limit
    // Every reservation of room fails with this error (0: none), as on a
    // full disk.
    int reserve_error;
    // Every flush of written bytes fails with this error (0: none), as on a
    // disk that finds itself full only then (a network disk does).
    int flush_error;
    // Every close fails with this error (0: none), as a network disk may
    // fail it after a flush that went well.
    int close_error = 0;
    // Every removal of a file fails with this error (0: none).
    int remove_error = 0;
    // The disk reports no free room, and a reservation of room changes the
    // file's modification time before it fails, as a full ext4 disk does.
    bool really_full = false;
};
constexpr SaverDisk AnyDisk{RLIM_INFINITY, 0, 0};

// A really full disk's answers: its report of free room (statfs) tells of
// none, and a reservation (fallocate) stamps the file's time and fails.
long ReportNoFreeRoom(const long (&arguments)[6]) {
    struct statfs* disk = reinterpret_cast<struct statfs*>(arguments[1]);
    *disk = {};
    disk->f_type = 0xEF53;  // ext4's
    disk->f_bsize = disk->f_frsize = 4096;
    disk->f_blocks = 1024;
    disk->f_files = 1024;
    disk->f_namelen = 255;
    return 0;
}
long StampAndRefuseReservation(const long (&arguments)[6]) {
    ::futimens(static_cast<int>(arguments[0]), nullptr);
    return -ENOSPC;
}

// Saves by another user, in a child process that has taken two unused ids
// (an owner and a saver, each with a group of its own id) and a group they
// share. Only the administrator can give files to other users and take
// their ids; elsewhere the tests skip.
class SharedFiles : public FileAccess {
protected:
    static constexpr uid_t Owner = 61234;
    static constexpr uid_t Saver = 61235;
    static constexpr gid_t Shared = 61236;
    static constexpr int CouldNotTakeIds = 250;
    static constexpr int CouldNotFailCalls = 251;
    static constexpr int WriteOnlyCode = 200 + static_cast<int>(Fault::WriteOnly);

    void SetUp() override {
        FileAccess::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "only the administrator can make files of other users; run as root";
        for (const uid_t id : {Owner, Saver, Shared})
            if (::getpwuid(id) != nullptr || ::getgrgid(id) != nullptr)
                GTEST_SKIP() << "the id " << id << " belongs to an account here";
        ASSERT_EQ(::chmod(dir_.Folder().c_str(), 0755), 0);
        if (AsSaver([] { return 0; }) != 0)
            GTEST_SKIP() << "the ids " << Saver << " and " << Shared << " cannot be taken here";
    }

    // What a save reports, as a child's exit status: 0 when it saved, the
    // error number of a failed system call, or 200 and up for other faults.
    static int Code(const Outcome& r) {
        if (r) return 0;
        if (r.fault == Fault::System) return r.error > 0 && r.error < 200 ? r.error : 199;
        return 200 + static_cast<int>(r.fault);
    }

    // Runs body as the saver in a forked child, which starts as the programs
    // do, on disk, and returns its exit status. The child calls the file
    // layer only.
    static int AsSaver(const std::function<int()>& body, const SaverDisk& disk = AnyDisk) {
        const pid_t child = ::fork();
        if (child == 0) {
            KeepRunningPastSizeLimit();
            const gid_t groups[] = {Shared};
            if (::setgroups(1, groups) != 0 || ::setgid(Saver) != 0 || ::setuid(Saver) != 0) ::_exit(CouldNotTakeIds);
            if (disk.size_limit != RLIM_INFINITY) {
                const rlimit limit{disk.size_limit, disk.size_limit};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(CouldNotTakeIds);
            }
            if (!FailCalls(__NR_fallocate, disk.reserve_error) || !FailCalls(__NR_fsync, disk.flush_error) ||
                !FailCalls(__NR_close, disk.close_error) || !FailCalls(__NR_unlinkat, disk.remove_error) ||
                (disk.really_full && (!AnswerCalls(__NR_fstatfs, ReportNoFreeRoom) ||
                                      !AnswerCalls(__NR_fallocate, StampAndRefuseReservation))))
                ::_exit(CouldNotFailCalls);
            ::_exit(body());
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    // A file with bytes, owner, group and mode, in a folder of its own
    // made as the administrator.
    std::string MakeFile(const std::string& folder, const std::string& bytes, uid_t owner, gid_t group, mode_t mode) {
        fs::create_directory(Path(folder));
        const std::string path = Path(folder + "/shared.asm");
        Put(path, bytes);
        EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }
    void SetFolder(const std::string& folder, uid_t owner, gid_t group, mode_t mode) {
        EXPECT_EQ(::chown(Path(folder).c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(Path(folder).c_str(), mode), 0);
    }
};

TEST_F(SharedFiles, AFileThatTheSaverMayWriteIsSavedAndStaysItsOwners) {
    struct Case {
        const char* what;
        uid_t folder_owner;
        gid_t folder_group;
        mode_t folder_mode;
        uid_t file_owner;
        gid_t file_group;
        mode_t file_mode;
        int code;       // what the save reports
        bool replaced;  // a new file takes the name (a hard link keeps the old bytes)
    } cases[] = {
        {"a group-writable file of a colleague", Owner, Shared, 0775, Owner, Shared, 0664, 0, false},
        {"a world-writable file of another user", Owner, Owner, 0777, Owner, Owner, 0666, 0, false},
        {"a world-writable file of another user in a sticky folder", Owner, Owner, 01777, Owner, Owner, 0666, 0, false},
        {"a group-writable file in a folder the saver may not write", Owner, Shared, 0555, Owner, Shared, 0664, 0,
         false},
        {"the saver's own file in a folder the saver may not write", Owner, Owner, 0555, Saver, Saver, 0644, 0, false},
        {"the saver's own file of the shared group", Owner, Shared, 0775, Saver, Shared, 0640, 0, true},
        {"a file that the saver may only read", Owner, Owner, 0777, Owner, Shared, 0644, EACCES, false},
    };
    const std::string old = "old text of the file, longer than the new one";
    const std::string text = "new text";
    // A save that writes over a file makes no new file beside it, which it
    // would have to remove: on a disk where a removal fails, it would stay.
    const std::pair<const char*, SaverDisk> disks[] = {{"", AnyDisk},
                                                       {" where removals fail", {RLIM_INFINITY, 0, 0, 0, EIO}}};
    int n = 0;
    for (const auto& [where, disk] : disks) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + where);
            const std::string folder = "case" + std::to_string(++n);
            const std::string path = MakeFile(folder, old, c.file_owner, c.file_group, c.file_mode);
            const std::string link = Path(folder + ".link");
            ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
            SetFolder(folder, c.folder_owner, c.folder_group, c.folder_mode);

            const int code = AsSaver([&] { return Code(Replace(path, text)); }, disk);
            if (code == CouldNotFailCalls) GTEST_SKIP() << "system calls cannot be made to fail here";
            EXPECT_EQ(code, c.code);
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, c.file_owner);
            EXPECT_EQ(st.st_gid, c.file_group);
            EXPECT_EQ(st.st_mode & 07777, c.file_mode);
            EXPECT_EQ(Contents(path), c.code == 0 ? text : old);
            EXPECT_EQ(Contents(link), c.code == 0 && !c.replaced ? text : old);
            EXPECT_EQ(std::distance(fs::directory_iterator(Path(folder)), {}), 1) << "no temporary file left";
        }
    }
}

TEST_F(SharedFiles, ExtendedAttributesAndTheAccessListAreKept) {
    // The saver's own file, which a save replaces where the new file can
    // take every attribute, and writes over where it cannot (an attribute
    // of the system's security namespace, which only the administrator sets).
    struct Case {
        const char* what;
        bool security_attribute;
        bool replaced;
    } cases[] = {{"user attributes and an access list", false, true}, {"and a security attribute", true, false}};
    // Read and write for the owner and the colleague, read for the group,
    // nothing for others.
    const std::string list = AccessListBytes(
        {{0x01, 6, NoAccessId}, {0x02, 6, Owner}, {0x04, 4, NoAccessId}, {0x10, 6, NoAccessId}, {0x20, 0, NoAccessId}});

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "attributes" + std::to_string(++n);
        const std::string path = MakeFile(folder, "old", Saver, Shared, 0640);
        if (::setxattr(path.c_str(), "user.tessera", "kept note", 9, 0) != 0)
            GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
        const bool has_list = ::setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
        if (c.security_attribute && ::setxattr(path.c_str(), "security.tessera", "label", 5, 0) != 0)
            GTEST_SKIP() << "the system takes no security attribute here: " << std::strerror(errno);
        const std::string link = Path(folder + ".link");
        ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        SetFolder(folder, Owner, Shared, 0775);

        EXPECT_EQ(AsSaver([&] { return Code(Replace(path, "new text")); }), 0);
        EXPECT_EQ(Contents(path), "new text");
        EXPECT_EQ(Contents(link), c.replaced ? "old" : "new text");
        EXPECT_EQ(AttributeOf(path, "user.tessera"), "kept note");
        if (has_list) {
            EXPECT_EQ(AttributeOf(path, "system.posix_acl_access"), list);
        }
        if (c.security_attribute) {
            EXPECT_EQ(AttributeOf(path, "security.tessera"), "label");
        }
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, Saver);
        EXPECT_EQ(after.st_gid, Shared);
    }
}

TEST_F(SharedFiles, AWriteOverThatFailsLeavesTheOldBytes) {
    // A colleague's file, written over: a longer text that passes the
    // saver's file size limit fails before any old byte changes.
    const std::string path = MakeFile("limited", std::string(600, 'o'), Owner, Shared, 0664);
    SetFolder("limited", Owner, Shared, 0775);
    const std::string fits = std::string(1500, 'f');
    const int codes = AsSaver(
        [&] {
            const int first = Code(Replace(path, fits));
            const int second = Code(Replace(path, std::string(5000, 'x')));
            return first == 0 ? second : 100 + first;
        },
        {2000, 0, 0});
    EXPECT_EQ(codes, EFBIG) << "the first save fits, the second passes the limit";
    EXPECT_EQ(Contents(path), fits);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, Owner);
    EXPECT_EQ(st.st_size, 1500);
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("limited")), {}), 1) << "no temporary file left";
}

// The check before a save gives the refusal that the save then gives, by
// the same rules: a file that the save would write over must be one that
// the saver may read, and no larger than the saver's file size limit. The
// check changes nothing.
TEST_F(SharedFiles, TheCheckBeforeASaveGivesTheSavesRefusal) {
    struct Case {
        const char* what;
        mode_t folder_mode;
        uid_t file_owner;
        gid_t file_group;
        mode_t file_mode;
        size_t size;
        rlim_t size_limit;
        int code;
    } cases[] = {
        {"a write-only file of another user in their folder", 0755, Owner, Owner, 0662, 100, RLIM_INFINITY,
         WriteOnlyCode},
        {"a large file of another user in their folder, past the saver's size limit", 0755, Owner, Owner, 0666, 200'000,
         97 * 512, EFBIG},
        {"the saver's own write-only file in a folder the saver may not write", 0555, Saver, Saver, 0200, 100,
         RLIM_INFINITY, WriteOnlyCode},
        {"the saver's own large file in a folder the saver may not write, past the size limit", 0555, Saver, Saver,
         0644, 200'000, 97 * 512, EFBIG},
        {"a file that the saver may only read", 0777, Owner, Shared, 0644, 100, RLIM_INFINITY, EACCES},
        {"a large group-writable file of another user", 0775, Owner, Shared, 0664, 200'000, RLIM_INFINITY, 0},
        {"another user's file in a sticky folder", 01777, Owner, Owner, 0666, 100, RLIM_INFINITY, 0},
        {"the saver's own write-only file, replaced", 0775, Saver, Shared, 0200, 100, RLIM_INFINITY, 0},
        {"the saver's own large file, past the size limit, replaced by a shorter one", 0775, Saver, Shared, 0644,
         200'000, 97 * 512, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "checked" + std::to_string(++n);
        const std::string path = MakeFile(folder, std::string(c.size, 'o'), c.file_owner, c.file_group, c.file_mode);
        SetFolder(folder, Owner, Shared, c.folder_mode);
        const SaverDisk disk{c.size_limit, 0, 0};
        const std::vector<std::string> before = Listing(Path(folder));
        EXPECT_EQ(AsSaver([&] { return Code(CheckReplace(path).refusal); }, disk), c.code) << "the check";
        EXPECT_EQ(Listing(Path(folder)), before) << "the check changed nothing";
        EXPECT_EQ(AsSaver([&] { return Code(Replace(path, "new text")); }, disk), c.code) << "the save";
    }
}

// A write over whose bytes are flushed to the disk is done, though the
// close that follows fails: the file holds the new bytes, which a save
// made the whole file and a write over the start put before the old tail.
TEST_F(SharedFiles, AWriteOverFlushedToTheDiskIsDoneThoughItsCloseFails) {
    using Save = Outcome (*)(const std::string&, std::span<const uint8_t>);
    const Save save = Replace, start = WriteOver;
    struct Case {
        const char* what;
        Save call;
        size_t new_size;
        std::string after;
    } cases[] = {
        {"a longer text", save, 800, std::string(800, 'n')},
        {"a shorter text", save, 200, std::string(200, 'n')},
        {"a shorter image over the start", start, 200, std::string(200, 'n') + std::string(400, 'o')},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "closed" + std::to_string(++n);
        const std::string path = MakeFile(folder, std::string(600, 'o'), Owner, Shared, 0664);
        SetFolder(folder, Owner, Shared, 0775);
        const std::vector<uint8_t> bytes(c.new_size, 'n');
        const int code = AsSaver([&] { return Code(c.call(path, bytes)); }, {RLIM_INFINITY, 0, 0, EIO});
        if (code == CouldNotFailCalls) GTEST_SKIP() << "system calls cannot be made to fail here";
        EXPECT_EQ(code, 0) << "told as it is on the disk";
        EXPECT_TRUE(Contents(path) == c.after);
        EXPECT_EQ(std::distance(fs::directory_iterator(Path(folder)), {}), 1) << "no temporary file left";
    }
}

TEST_F(SharedFiles, ARefusedWriteOverKeepsTheFilesTime) {
    // Files written over in place, whose save fails: the file keeps its
    // bytes, its size and its modification time, to the nanosecond, so that
    // tools that go by the time do not take it for changed. A save makes
    // the new bytes the whole file; a write over the start (a RAM image)
    // keeps what lies past them.
    using Save = Outcome (*)(const std::string&, std::span<const uint8_t>);
    const Save save = Replace, start = WriteOver;
    const SaverDisk ReallyFull{RLIM_INFINITY, 0, 0, 0, 0, true};
    enum Old { Written, Sparse };  // every byte on the disk, or none (all zero)
    struct Case {
        const char* what;
        Save call;
        uid_t owner;
        mode_t folder_mode;
        Old old_kind;
        size_t old_size;
        size_t new_size;
        SaverDisk disk;
        int code;  // what the save reports
    } cases[] = {
        // Refused before any byte changes.
        {"a colleague's file, a longer text past the saver's size limit", save, Owner, 0775, Written, 600, 5000,
         {2000, 0, 0}, EFBIG},
        {"a colleague's file larger than the saver's size limit, a shorter text past it", save, Owner, 0775, Written,
         3000, 2500, {2000, 0, 0}, EFBIG},
        {"a colleague's file on a full disk", save, Owner, 0775, Written, 600, 5000, {RLIM_INFINITY, ENOSPC, 0},
         ENOSPC},
        {"the start of the saver's own file, a longer image past the saver's size limit", start, Saver, 0775, Written,
         600, 5000, {2000, 0, 0}, EFBIG},
        {"the start of the saver's own file larger than the size limit, a shorter image past it", start, Saver, 0775,
         Written, 3000, 2500, {2000, 0, 0}, EFBIG},
        {"the start of a colleague's file on a full disk", start, Owner, 0775, Written, 600, 5000,
         {RLIM_INFINITY, ENOSPC, 0}, ENOSPC},
        // A save would cut these files, larger than the saver may write: had
        // it failed at the end, their tails could not have been written back.
        {"a colleague's file larger than the saver's size limit, in a folder the saver may not write, a shorter text "
         "on a disk failing at the end",
         save, Owner, 0555, Written, 3000, 100, {2000, 0, EIO}, EFBIG},
        {"the saver's own file larger than the saver's size limit, in a folder the saver may not write, a shorter "
         "text on a disk full at the end",
         save, Saver, 0555, Written, 3000, 100, {2000, 0, ENOSPC}, EFBIG},
        // A sparse file holds no room where it holds no bytes: on a full
        // disk, a write into its holes is refused as one past its end is.
        {"a sparse image of the saver's, an image as long on a full disk", start, Saver, 0775, Sparse, 5000, 5000,
         {RLIM_INFINITY, ENOSPC, 0}, ENOSPC},
        {"a sparse image of a colleague's, a shorter image on a full disk", start, Owner, 0775, Sparse, 5000, 600,
         {RLIM_INFINITY, ENOSPC, 0}, ENOSPC},
        {"a sparse file of a colleague's, in a folder the saver may not write, a shorter text on a full disk", save,
         Owner, 0555, Sparse, 5000, 600, {RLIM_INFINITY, ENOSPC, 0}, ENOSPC},
        // A disk that stamps the file's time at a reservation that fails:
        // another user's file is refused before room is reserved in it, by
        // the free room that the disk reports; the owner sets the time back.
        {"a colleague's file on a really full disk", save, Owner, 0775, Written, 600, 5000, ReallyFull, ENOSPC},
        {"the start of a colleague's file on a really full disk", start, Owner, 0775, Written, 600, 5000, ReallyFull,
         ENOSPC},
        {"a sparse image of a colleague's, a shorter image on a really full disk", start, Owner, 0775, Sparse, 5000,
         600, ReallyFull, ENOSPC},
        {"the saver's own file, in a folder the saver may not write, on a really full disk", save, Saver, 0555,
         Written, 600, 5000, ReallyFull, ENOSPC},
        // Refused once the new bytes are in: the old ones are written back,
        // and the owner may give back the time.
        {"the saver's own file, in a folder the saver may not write, on a disk full at the end", save, Saver, 0555,
         Written, 600, 5000, {RLIM_INFINITY, 0, ENOSPC}, ENOSPC},
        {"the saver's own file, a shorter text, on a disk full at the end", save, Saver, 0555, Written, 3000, 100,
         {RLIM_INFINITY, 0, ENOSPC}, ENOSPC},
        {"the start of the saver's own file, a longer image, on a disk full at the end", start, Saver, 0775, Written,
         600, 5000, {RLIM_INFINITY, 0, ENOSPC}, ENOSPC},
        {"the start of the saver's own file, a shorter image, on a disk full at the end", start, Saver, 0775, Written,
         3000, 100, {RLIM_INFINITY, 0, ENOSPC}, ENOSPC},
        {"a sparse image of the saver's, an image as long on a disk full at the end", start, Saver, 0775, Sparse, 5000,
         5000, {RLIM_INFINITY, 0, ENOSPC}, ENOSPC},
    };
    const struct timespec old_time = {1'000'000'000, 123'456'789};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "timed" + std::to_string(++n);
        const std::string old(c.old_size, c.old_kind == Sparse ? '\0' : 'o');
        const std::string path = MakeFile(folder, c.old_kind == Sparse ? "" : old, c.owner, Shared, 0664);
        if (c.old_kind == Sparse) fs::resize_file(path, c.old_size);
        const struct timespec times[2] = {old_time, old_time};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        const std::string link = Path(folder + ".link");
        ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
        SetFolder(folder, Owner, Shared, c.folder_mode);

        const std::vector<uint8_t> bytes(c.new_size, 'n');
        const int code = AsSaver([&] { return Code(c.call(path, bytes)); }, c.disk);
        if (code == CouldNotFailCalls) GTEST_SKIP() << "system calls cannot be made to fail here";
        EXPECT_EQ(code, c.code) << "the save is refused";
        EXPECT_TRUE(Contents(path) == old);
        EXPECT_TRUE(Contents(link) == old) << "the file stays itself";
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(static_cast<size_t>(st.st_size), c.old_size);
        EXPECT_EQ(st.st_mtim.tv_sec, old_time.tv_sec);
        EXPECT_EQ(st.st_mtim.tv_nsec, old_time.tv_nsec);
        EXPECT_EQ(std::distance(fs::directory_iterator(Path(folder)), {}), 1) << "no temporary file left";
    }
}

TEST_F(SharedFiles, AWriteOverThatCannotMakeTheWholeFileMakesNone) {
    // A RAM image written where no file is yet: a failed write leaves no
    // file, nor part of one.
    struct Case {
        const char* what;
        SaverDisk disk;
        int code;
    } cases[] = {
        {"past the saver's size limit", {2000, 0, 0}, EFBIG},
        {"on a disk full at the end", {RLIM_INFINITY, 0, ENOSPC}, ENOSPC},
    };
    fs::create_directory(Path("images"));
    SetFolder("images", Saver, Saver, 0755);
    const std::string path = Path("images/image.z80");
    const std::vector<uint8_t> bytes(5000, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int code = AsSaver([&] { return Code(WriteOver(path, bytes)); }, c.disk);
        if (code == CouldNotFailCalls) GTEST_SKIP() << "system calls cannot be made to fail here";
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(fs::is_empty(Path("images")));
    }
}

}  // namespace
}  // namespace tessera::files
