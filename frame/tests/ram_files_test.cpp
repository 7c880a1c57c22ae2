/*
 * Checks image, whole-file and segment handling on real files: the bytes that arrive, what stays
 * untouched after a failure, and the Hungarian reason given. The fixture's helpers write and read
 * files with plain streams, so the code under test does not vouch for itself. Patterned supplies a
 * memory in which a misplaced byte shows. Some tests also change the state of the process, such as
 * a file size limit or an alarm, and confine it to the stretch that needs it.
 */
#include "frame/ram_files.h"
#include "files/tests/file_size_limit.h"
#include "files/tests/ordinary_user.h"
#include "files/tests/reason_groups.h"
#include "files/tests/scratch_folder.h"
#include "files/tests/socket_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tessera {
namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture object for each test, so each test has a dir_ of its own. The counts
// of folder entries rely on that: they expect just what the test itself put there.
class RamFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.Path(name); }

    // A file that cannot be opened gives no bytes, just like an empty one, so a test that must
    // tell them apart needs another check.
    static std::vector<uint8_t> Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    size_t EntriesInFolder() const { return dir_.Entries(); }

    static Ram Patterned() {
        Ram ram;
        // The factor 7 makes neighbouring bytes differ, and a >> 8 shifts the pattern from one
        // 256-byte block to the next: address 0 holds 00, address 1 holds 07, and 0100H holds 01
        // instead of 00 again.
        for (int32_t a = 0; a < Ram::Size; ++a) ram.Store(a, (a * 7 + (a >> 8)) & 0xFF);
        return ram;
    }

    files::ScratchFolder dir_{"ramfiles"};
};

TEST_F(RamFiles, ImageRoundTripIsExactly64KInAddressOrder) {
    const Ram ram = Patterned();
    const std::string path = Path("image.z80");
    ASSERT_TRUE(WriteFileReplacing(path, ram.Bytes()));
    const auto bytes = Contents(path);
    ASSERT_EQ(bytes.size(), 65536u);
    // 97 shares no factor with 256, so the samples reach every value of the low address byte, not
    // just a few columns.
    for (int32_t a = 0; a < Ram::Size; a += 97) EXPECT_EQ(bytes[static_cast<size_t>(a)], ram.Read(a)) << a;

    RamImage image{};
    ASSERT_TRUE(ReadRamImage(path, image));
    EXPECT_EQ(image, ram.Bytes());
}

TEST_F(RamFiles, ReadTakesTheFirst64KAndZeroFillsAShortFile) {
    struct Case {
        const char* name;
        size_t size;
    };
    for (const Case c : {Case{"one byte longer", 65537}, Case{"short", 3}, Case{"empty", 0}}) {
        std::vector<uint8_t> bytes(c.size, 0x11);
        // A first byte unlike the others reveals an image shifted by one; in the longer file the
        // last byte, 99H, must not turn up at all.
        if (!bytes.empty()) bytes[0] = 0x3E;
        if (c.size > 65536) bytes.back() = 0x99;
        Put(Path("in.z80"), bytes);
        RamImage image;
        // Filled with EEH beforehand, so zeros past the end of a short file can only come from
        // ReadRamImage.
        image.fill(0xEE);
        ASSERT_TRUE(ReadRamImage(Path("in.z80"), image)) << c.name;
        for (size_t a = 0; a < image.size(); ++a) {
            const uint8_t want = a < c.size ? bytes[a] : 0;
            ASSERT_EQ(image[a], want) << c.name << " at " << a;
        }
    }
}

TEST_F(RamFiles, UnreadableFilesFailWithAReason) {
    fs::create_directory(Path("folder"));
    for (const std::string& path : {Path("missing.z80"), Path("folder"), std::string("/dev/null")}) {
        RamImage image;
        image.fill(0xEE);
        const FileResult r = ReadRamImage(path, image);
        EXPECT_FALSE(r) << path;
        EXPECT_FALSE(r.reason.empty()) << path;
        // The EEH filling must be gone too: a failed read leaves zeros, neither old nor partly
        // read bytes.
        EXPECT_EQ(image, RamImage{}) << path;
    }
}

TEST_F(RamFiles, AWholeFileIsReadUpToTheLimit) {
    Put(Path("text"), {'a', 'b', 'c', 'd', 'e'});
    struct Case {
        size_t limit;
        bool tooLarge;
        // The file has five bytes, so a limit of 5 still takes it whole, while 4 refuses it
        // without handing over the first four.
        std::string read;
    } cases[] = {{100, false, "abcde"}, {5, false, "abcde"}, {4, true, ""}, {2, true, ""}, {0, true, ""}};
    for (const Case& c : cases) {
        // The old text shows that the string is emptied on failure as well as replaced on success.
        std::string bytes = "old";
        const FileResult r = ReadWholeFile(Path("text"), bytes, c.limit);
        EXPECT_EQ(r.ok, !c.tooLarge) << c.limit;
        EXPECT_EQ(r.tooLarge, c.tooLarge) << c.limit;
        EXPECT_EQ(bytes, c.read) << c.limit;
    }
    Put(Path("empty"), {});
    std::string bytes = "old";
    // An empty file is a success with no bytes, so callers must look at the result and not at the
    // string to notice a failure.
    EXPECT_TRUE(ReadWholeFile(Path("empty"), bytes, 10));
    EXPECT_EQ(bytes, "");

    fs::create_directory(Path("folder"));
    for (const std::string& path : {Path("missing.asm"), Path("folder"), std::string("/dev/null")}) {
        bytes = "old";
        const FileResult r = ReadWholeFile(path, bytes, 10);
        EXPECT_FALSE(r) << path;
        EXPECT_FALSE(r.reason.empty()) << path;
        EXPECT_EQ(bytes, "") << path;
    }
}

TEST_F(RamFiles, DumpInPlaceKeepsTheTailOfALongerFile) {
    const std::string path = Path("long.z80");
    // 70000 bytes are 4464 more than an image, and that tail has to keep its ABH.
    std::vector<uint8_t> old(70000, 0xAB);
    Put(path, old);
    const Ram ram = Patterned();
    ASSERT_TRUE(DumpRamInPlace(path, ram));
    const auto bytes = Contents(path);
    ASSERT_EQ(bytes.size(), 70000u);
    EXPECT_TRUE(std::equal(ram.Bytes().begin(), ram.Bytes().end(), bytes.begin()));
    EXPECT_TRUE(std::all_of(bytes.begin() + 65536, bytes.end(), [](uint8_t b) { return b == 0xAB; }));

    // A missing file is created with exactly the image in it, but a missing folder is not made for
    // it.
    ASSERT_TRUE(DumpRamInPlace(Path("new.z80"), ram));
    EXPECT_EQ(Contents(Path("new.z80")).size(), 65536u);
    EXPECT_FALSE(DumpRamInPlace(Path("no/such/folder.z80"), ram));
}

TEST_F(RamFiles, ADumpPastTheFileSizeLimitIsRefusedAndLeavesTheImageAsItWas) {
    // A 64 KB image under a limit of 5 KB, as for a user who works under
    // "ulimit -f 5", in a process that started as the program does: no
    // byte of the image changes, nor its modification time.
    const std::string path = Path("image.z80");
    const std::vector<uint8_t> old(Ram::Size, 0xAB);
    Put(path, old);
    // A fixed time in the past, down to the nanosecond, so a write that changed no byte would
    // still show by moving it.
    const struct timespec old_time = {1'000'000'000, 123'456'789};
    const struct timespec times[2] = {old_time, old_time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    files::ExpectToRunOnUnderSizeLimit(
        5 * 1024,
        [&] {
            // By default a write past the limit raises SIGXFSZ, which ends the process; the test
            // needs the failure to come back as a result instead.
            files::KeepRunningPastSizeLimit();
            const FileResult r = DumpRamInPlace(path, Patterned());
            EXPECT_FALSE(r);
            EXPECT_EQ(r.reason, "A file túl nagy");
            // The first 5120 bytes would fit under the limit, so a dump that simply wrote until it
            // was stopped would have spoiled the start of the image.
            EXPECT_TRUE(Contents(path) == old);
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mtim.tv_sec, old_time.tv_sec);
            EXPECT_EQ(st.st_mtim.tv_nsec, old_time.tv_nsec);
        },
        dir_.Folder());
}

TEST_F(RamFiles, ReplacingLeavesExactlyTheNewBytesAndTheOldMode) {
    const std::string path = Path("long.z80");
    // Longer than an image, so the size tells replacing from writing over, which would leave 70000
    // bytes.
    Put(path, std::vector<uint8_t>(70000, 0xAB));
    ::chmod(path.c_str(), 0640);
    const Ram ram = Patterned();
    ASSERT_TRUE(WriteFileReplacing(path, ram.Bytes()));
    EXPECT_EQ(Contents(path).size(), 65536u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mode has to survive although the content is new; 0640 is set explicitly so that the
    // result does not hang on the umask.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntriesInFolder(), 1u) << "no temporary file left";
}

TEST_F(RamFiles, FailedReplaceKeepsTheOldAndLeavesNoTemporary) {
    fs::create_directory(Path("taken"));
    // The folder is not empty, so the test also sees that its content outlives the failed save.
    Put(Path("taken/inside"), {1, 2, 3});
    const std::vector<uint8_t> bytes(16, 0x55);
    const FileResult onFolder = WriteFileReplacing(Path("taken"), bytes);
    EXPECT_FALSE(onFolder);
    EXPECT_FALSE(onFolder.reason.empty());
    EXPECT_TRUE(fs::is_directory(Path("taken")));
    EXPECT_EQ(Contents(Path("taken/inside")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(EntriesInFolder(), 1u);

    EXPECT_FALSE(WriteFileReplacing(Path("no/such/folder.bin"), bytes));
    // A path that ends in a slash names the folder itself and leaves no file name to save under.
    EXPECT_FALSE(WriteFileReplacing(dir_.Folder().string() + "/", bytes));
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// Runs each operation into a failure and compares the exact words. The alarm bounds the whole
// loop: should an operation wait on the pipe, SIGALRM ends the process after 20 seconds instead of
// letting the test hang.
TEST_F(RamFiles, FailuresGiveTheReasonInHungarian) {
    fs::create_directory(Path("folder"));
    Put(Path("plain"), {1});
    // A pipe that nobody writes: reading it must not wait for a writer.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    ASSERT_TRUE(files::MakeSocketFile(Path("socket")));
    // The two links point at each other, so following either one leads to no file and the system
    // gives up with an error.
    ASSERT_EQ(::symlink("ring2", Path("ring1").c_str()), 0);
    ASSERT_EQ(::symlink("ring1", Path("ring2").c_str()), 0);
    ::alarm(20);
    std::string whole;
    const Ram ram = Patterned();
    RamImage image;
    const std::vector<uint8_t> bytes(4, 0x55);
    // A save under a file size limit smaller than the file.
    const auto replaceUnderALimit = [&] {
        // Lives only inside the lambda, so the other cases run without this limit. The 65,536
        // bytes of the image are far beyond 1024.
        const files::FileSizeLimit limit(1024);
        return WriteFileReplacing(Path("limited.z80"), ram.Bytes());
    };
    struct Case {
        const char* name;
        // Called in the loop below and not while the table is built, so the files and links above
        // are in place and a failure is printed with its case's name.
        std::function<FileResult()> run;
        const char* reason;
    };
    // /dev/full refuses each write for lack of space, which gives the full-disk reason without
    // filling a disk. A name of 300 characters is over the 255 that Linux file systems commonly
    // allow. The pipe is tried with all four operations, since each one opens the file in its own
    // way.
    const Case cases[] = {
        {"read a missing file", [&] { return ReadRamImage(Path("missing.z80"), image); },
         "A file vagy a könyvtár nem létezik"},
        {"read a folder", [&] { return ReadRamImage(Path("folder"), image); }, "Ez egy könyvtár, nem file"},
        {"read a device", [&] { return ReadRamImage("/dev/null", image); }, "Ez nem közönséges file"},
        {"read below a plain file", [&] { return ReadRamImage(Path("plain/x.z80"), image); },
         "Az útvonal egyik tagja nem könyvtár"},
        {"dump into a missing folder", [&] { return DumpRamInPlace(Path("no/x.z80"), ram); },
         "A file vagy a könyvtár nem létezik"},
        {"dump over a folder", [&] { return DumpRamInPlace(Path("folder"), ram); }, "Ez egy könyvtár, nem file"},
        {"dump onto a full device", [&] { return DumpRamInPlace("/dev/full", ram); }, "Megtelt a lemez"},
        {"replace a folder", [&] { return WriteFileReplacing(Path("folder"), bytes); }, "Ez egy könyvtár, nem file"},
        {"replace below a plain file", [&] { return WriteFileReplacing(Path("plain/x.bin"), bytes); },
         "Az útvonal egyik tagja nem könyvtár"},
        {"read a pipe", [&] { return ReadRamImage(Path("pipe"), image); }, "Ez nem közönséges file"},
        {"read a whole pipe", [&] { return ReadWholeFile(Path("pipe"), whole, 100); }, "Ez nem közönséges file"},
        {"dump into a pipe", [&] { return DumpRamInPlace(Path("pipe"), ram); }, "Ez nem közönséges file"},
        {"replace a pipe", [&] { return WriteFileReplacing(Path("pipe"), bytes); }, "Ez nem közönséges file"},
        {"read a socket", [&] { return ReadRamImage(Path("socket"), image); }, "Ez nem közönséges file"},
        {"read a ring of links", [&] { return ReadRamImage(Path("ring1"), image); },
         "Túl sok az egymásra mutató hivatkozás"},
        {"read a name too long", [&] { return ReadWholeFile(Path(std::string(300, 'n')), whole, 100); },
         "Túl hosszú a file neve vagy az útvonala"},
        // The kernel's page map is read in steps of 8 bytes; a smaller read is refused.
        {"read a file that refuses the read", [&] { return ReadWholeFile("/proc/self/pagemap", whole, 100); },
         "A file rendszer nem fogadja el a kérést"},
        {"replace past the file size limit", replaceUnderALimit, "A file túl nagy"},
    };
    for (const Case& c : cases) {
        const FileResult r = c.run();
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.reason, c.reason) << c.name;
    }
    ::alarm(0);
}

TEST_F(RamFiles, AReadOnlyFileIsNeitherReplacedNorWrittenOver) {
    const std::string path = Path("kept.z80");
    Put(path, {1, 2, 3});
    ::chmod(path.c_str(), 0444);
    const Ram ram = Patterned();
    // File modes do not hold back root, so the refusal can only be seen with an ordinary user's
    // rights.
    const files::OrdinaryUser user;
    // Both saves have run before the loop looks at the first result, and the file is compared
    // after the two.
    for (const FileResult& r : {WriteFileReplacing(path, ram.Bytes()), DumpRamInPlace(path, ram)}) {
        EXPECT_FALSE(r);
        EXPECT_EQ(r.reason, "Nincs jogosultság a file eléréséhez");
    }
    EXPECT_EQ(Contents(path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(EntriesInFolder(), 1u);
}

// Each kind of failure that the file layer names is told in words of its
// own, the same for every error of the kind; any other error by its number.
TEST(FileFailureReason, EachKindOfFailureHasWordsOfItsOwnAnyOtherErrorItsNumber) {
    files::ExpectEachKindWordedApart([](const files::Outcome& failure) { return FileFailureReason(failure); });
    // The program's own words, never the system's English ones.
    for (const std::vector<files::Outcome>& group : files::ReasonGroups) {
        for (const files::Outcome& failure : group) {
            // An outcome with error 0 carries no system error, so there is no English text to
            // compare it with.
            if (failure.error != 0) {
                EXPECT_NE(FileFailureReason(failure), std::strerror(failure.error));
            }
        }
    }
    // The shortcut for a bare errno must give the same words as the outcome that it stands for.
    EXPECT_EQ(FileErrorText(EIO), FileFailureReason({files::Fault::System, EIO}));
}

TEST_F(RamFiles, SegmentBytesCoverTheInclusiveRange) {
    const Ram ram = Patterned();
    struct Case {
        const char* name;
        int32_t start, stop;
        size_t size;
    };
    // Both ends belong to the segment, so 0x1234 to 0xFFFF is 65535 - 4660 + 1 = 60876 bytes, and
    // equal ends still give one byte.
    const Case cases[] = {
        {"caret to end", 0x1234, 0xFFFF, 60876},
        {"one byte", 0x0100, 0x0100, 1},
        {"start above stop", 0x8000, 0x1000, 0},
        {"whole memory", 0x0000, 0xFFFF, 65536},
    };
    for (const auto& c : cases) {
        const auto bytes = SegmentBytes(ram, c.start, c.stop);
        ASSERT_EQ(bytes.size(), c.size) << c.name;
        for (size_t i = 0; i < bytes.size(); i += 101)
            EXPECT_EQ(bytes[i], ram.Read(c.start + static_cast<int32_t>(i))) << c.name << " at " << i;
    }
    // The vector is a temporary, but it lives to the end of the full expression, so its iterator
    // stays valid during the comparison.
    EXPECT_TRUE(std::equal(ram.Bytes().begin(), ram.Bytes().end(), SegmentBytes(ram, 0, 0xFFFF).begin()));
}

}  // namespace
}  // namespace tessera
