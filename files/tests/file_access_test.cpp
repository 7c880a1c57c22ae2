// Reading without waiting, sizes before bytes, and replacements that keep
// read-only files, links and long names: fixtures in a temporary folder.
#include "files/file_access.h"
#include "files/tests/scratch_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace tessera::files {
namespace {

namespace fs = std::filesystem;

class FileAccess : public ::testing::Test {
protected:
    // A call that waits for another process would hang the test: end it.
    void SetUp() override { ::alarm(20); }
    void TearDown() override { ::alarm(0); }

    std::string Path(const std::string& name) const { return dir_.Path(name); }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    size_t EntriesInFolder() const { return dir_.Entries(); }

    ScratchFolder dir_{"fileaccess"};
};

TEST_F(FileAccess, APipeOrADeviceIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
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
        {"read a device", [&] { return ReadWhole("/dev/zero", 100, bytes); }, Fault::NotPlainFile, 0},
        {"read a folder", [&] { return ReadWhole(Path("folder"), 100, bytes); }, Fault::System, EISDIR},
        {"write into a pipe nobody reads", [&] { return WriteOver(Path("pipe"), std::span<const uint8_t>(start)); },
         Fault::NotPlainFile, 0},
        {"replace a pipe", [&] { return Replace(Path("pipe"), "NOP"); }, Fault::NotPlainFile, 0},
    };
    for (const Case& c : cases) {
        const Outcome r = c.run();
        EXPECT_EQ(r.fault, c.fault) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    EXPECT_EQ(EntriesInFolder(), 2u) << "no temporary file left";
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
    if (::geteuid() == 0) GTEST_SKIP() << "the administrator may write any file; run as an ordinary user";
    Put(Path("kept.asm"), "old text");
    ::chmod(Path("kept.asm").c_str(), 0444);
    ASSERT_EQ(::symlink("kept.asm", Path("link.asm").c_str()), 0);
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

}  // namespace
}  // namespace tessera::files
