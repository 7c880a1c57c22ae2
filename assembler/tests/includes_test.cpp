// The include preprocessor: expansion, messages, rings, depth, case and
// folders, with fixture files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "assembler/tests/assemble_helper.h"

namespace tessera {
namespace {

namespace fs = std::filesystem;
using testing::Assembled;

// Gives each test its own empty folder and a reader rooted there, so a test writes its include
// files first and then assembles a source that names them.
class Includes : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs side by side apart. A folder left under the
        // same name by an earlier run is removed before the new one is made.
        dir_ = fs::temp_directory_path() / ("tessera-asm-inc-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // This runs after a failed ASSERT too, so a test may return early without cleaning up.
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const std::string& text) {
        // The name may hold a folder, as in "Sub/leaf.asm", so the parent is created first.
        const fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        // Binary mode keeps line ends and mark bytes exactly as given. The temporary stream closes
        // at the end of the statement, so the text is on disk before a reader opens the file.
        std::ofstream(p, std::ios::binary) << text;
    }
    IncludeReader Reader() const { return FileIncludeReader(dir_.string()); }

    fs::path dir_;
};

TEST(ReplaceDollar, TheValueTakesThePlaceOfTheDollar) {
    EXPECT_EQ(ReplaceDollar("Előfeldolgozó hiba: Az INCLUDE file nem található: $", "C:\\X.ASM"),
              "Előfeldolgozó hiba: Az INCLUDE file nem található: C:\\X.ASM");
    // Without a dollar the text comes back unchanged; the value is not appended.
    EXPECT_EQ(ReplaceDollar("no marker", "x"), "no marker");
}

TEST_F(Includes, ExpandedInAnyCaseButNotOnTheFirstLine) {
    Write("defs.asm", "VAL EQU 1234H\r\n");
    // EQU emits no bytes, so RET gives C9 at 0 and JP VAL follows as C3 with 1234H low byte first:
    // 34 12.
    Assembled a(" RET\r\n#include defs.asm\r\n JP VAL\r\n", Reader());
    ASSERT_TRUE(a.ran) << a.as.WindowText();
    EXPECT_FALSE(a.as.AssemblyFailed());
    EXPECT_EQ(a.Bytes(0, 4), "C9 C3 34 12");

    // On the first line the include goes to the assembler as an ordinary statement. The run
    // therefore takes place, but ends with an error marked on that statement.
    Assembled first("#include defs.asm\r\n RET\r\n", Reader());
    ASSERT_TRUE(first.ran);
    EXPECT_TRUE(first.as.AssemblyFailed());
    EXPECT_EQ(first.Statements()[0][17], 'X');
}

TEST_F(Includes, RestOfTheIncludeLineFollowsTheFile) {
    Write("DEFS.ASM", " PUSH BC\r\n");
    Assembled a(" RET\r\n#INCLUDE DEFS.ASM ; the definitions\r\n POP BC\r\n", Reader());
    ASSERT_TRUE(a.ran) << a.as.WindowText();
    EXPECT_EQ(a.Bytes(0, 3), "C9 C5 C1");
    const auto body = a.Body();
    // Guards the index below. The body is RET, PUSH BC, the comment left over from the include
    // line, then POP BC.
    ASSERT_GE(body.size(), 4u);
    EXPECT_EQ(body[2], "; the definitions");
}

TEST_F(Includes, NestedFilesExpandInOrder) {
    // Including b.asm twice in a row is no ring, as the first copy has ended before the second
    // starts. The include on line one of a.asm is expanded too: the first-line exception holds for
    // the main source only.
    Write("a.asm", "#include b.asm\r\n PUSH DE\r\n#include b.asm\r\n");
    Write("b.asm", " POP BC\r\n");
    Assembled a(" RET\r\n#include a.asm\r\n RET\r\n", Reader());
    ASSERT_TRUE(a.ran) << a.as.WindowText();
    EXPECT_EQ(a.Bytes(0, 5), "C9 C1 D5 C1 C9");
}

TEST_F(Includes, FileWithoutFinalLineEndOrWithLfEnds) {
    // The last line has no line end, yet the JP after the include must still start a line of its
    // own.
    Write("x.asm", "VAL EQU 5\n Y EQU 6");
    Assembled a(" RET\r\n#include x.asm\r\n JP VAL\r\n", Reader());
    ASSERT_TRUE(a.ran) << a.as.WindowText();
    EXPECT_FALSE(a.as.AssemblyFailed()) << a.as.ListingFile();
    EXPECT_EQ(a.Bytes(0, 4), "C9 C3 05 00");
}

TEST_F(Includes, AByteOrderMarkOpeningATextOrAFileIsNoPartOfIt) {
    // The mark stands right before a label and before a mnemonic, where it
    // would make a word the assembler does not know.
    Write("defs.asm", "\xEF\xBB\xBFVAL EQU 1234H\r\n");
    Write("code.asm", "\xEF\xBB\xBF PUSH BC\r\n");
    Assembled a("\xEF\xBB\xBF RET\r\n#include defs.asm\r\n#include code.asm\r\n JP VAL\r\n", Reader());
    ASSERT_TRUE(a.ran) << a.as.WindowText();
    EXPECT_FALSE(a.as.AssemblyFailed()) << a.as.ListingFile();
    EXPECT_EQ(a.Bytes(0, 5), "C9 C5 C3 34 12");
    EXPECT_EQ(a.SymbolTable(), "|VAL:1234|");
}

TEST_F(Includes, Messages) {
    Write("self.asm", " RET\r\n#INCLUDE self.asm\r\n");
    Write("ring1.asm", " RET\r\n#INCLUDE ring2.asm\r\n");
    Write("ring2.asm", " RET\r\n#INCLUDE RING1.ASM\r\n");
    // A chain without a ring: d0 includes d1 and so on. The files d0 to d15 nest 16 deep and are
    // accepted; d16 is refused, so the missing d21 is never reached.
    for (int i = 0; i <= 20; ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'd');
        Write(name + ".asm", " RET\r\n#include d" + std::to_string(i + 1) + ".asm\r\n");
    }
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {" RET\r\n#DEFINE X 1\r\n", "Előfeldolgozó hiba: Ismeretlen parancs: DEFINE"},
        {" RET\r\n#INCLUDE\r\n", "Előfeldolgozó hiba: Ismeretlen parancs: INCLUDE"},
        {" RET\r\n#INCLUDE   \r\n", "Előfeldolgozó hiba: Az INCLUDE file nem található: "},
        {" RET\r\n#include nope.asm\r\n", "Előfeldolgozó hiba: Az INCLUDE file nem található: NOPE.ASM"},
        {" RET\r\n#include self.asm\r\n", "Előfeldolgozó hiba: Az INCLUDE file önmagát tölti be: SELF.ASM"},
        {" RET\r\n#include ring1.asm\r\n", "Előfeldolgozó hiba: Az INCLUDE file önmagát tölti be: RING1.ASM"},
        {" RET\r\n#include d0.asm\r\n", "Előfeldolgozó hiba: Túl sok egymásba ágyazott INCLUDE: D16.ASM"},
    };
    for (const auto& c : cases) {
        Machine m;
        // Each source starts with RET, which would store C9 at address 0. The 55 still found there
        // afterwards shows that no code was written.
        m.RAM.Store(0, 0x55);
        m.BreakPoints.ToggleBreakPoint(7);
        SourceAssembler as(m);
        as.ReadInclude = Reader();
        std::string shown;
        as.ShowListingText = [&](const std::string& t) { shown = t; };
        EXPECT_FALSE(as.AssembleSource(c.source)) << c.source;
        EXPECT_EQ(shown, c.message) << c.source;
        EXPECT_EQ(as.WindowText(), c.message) << c.source;
        // Nothing else changes.
        EXPECT_EQ(m.RAM.Read(0), 0x55) << c.source;
        EXPECT_TRUE(m.BreakPoints.CheckBreakPoint(7, 1)) << c.source;
    }
}

TEST_F(Includes, TheWindowsOwnFileIsPartOfTheRing) {
    Write("main.asm", " RET\r\n#include MAIN.ASM\r\n");
    Machine m;
    SourceAssembler as(m);
    as.ReadInclude = Reader();
    // The path is absolute while the include gives a bare name. The message shows the name as
    // included, in upper case.
    as.SourcePath = (dir_ / "main.asm").string();
    EXPECT_FALSE(as.AssembleSource(" RET\r\n#include main.asm\r\n"));
    EXPECT_EQ(as.WindowText(), "Előfeldolgozó hiba: Az INCLUDE file önmagát tölti be: MAIN.ASM");
}

TEST_F(Includes, PathsAsWrittenThenAnyCaseThenFolders) {
    Write("Sub/Inner.Asm", " PUSH BC\r\n#include leaf.asm\r\n#include top.asm\r\n");
    Write("Sub/leaf.asm", " PUSH DE\r\n");
    Write("top.asm", " PUSH HL\r\n");
    Write("leaf.asm", " POP AF\r\n");  // not taken: the including file's folder comes first
    // The spellings are the exact one, one in upper case, and one in lower case with a backslash.
    // Each gives RET, PUSH BC, PUSH DE from Sub/leaf.asm, and PUSH HL from top.asm, which is found
    // outside Sub. Taking the outer leaf.asm would give F1 as the third byte.
    for (const char* path : {"Sub/Inner.Asm", "SUB/INNER.ASM", "sub\\inner.asm"}) {
        Assembled a(std::string(" RET\r\n#include ") + path + "\r\n", Reader());
        ASSERT_TRUE(a.ran) << path << ": " << a.as.WindowText();
        EXPECT_EQ(a.Bytes(0, 4), "C9 C5 D5 E5") << path;
    }
}

TEST_F(Includes, ExpansionThatGrowsWithoutRingEnds) {
    // Each file includes the next one twice: 2^15 copies of 1 KB.
    IncludeReader reader = [](const std::string& path, const std::string&, size_t) -> std::optional<IncludeFile> {
        const int k = std::stoi(path.substr(1));
        std::string text = "; " + std::string(1000, 'x') + "\r\n";
        // F0 to F15 nest 16 deep, which the depth limit still allows, so only the size of the text
        // can stop this expansion.
        if (k < 15) text += "#INCLUDE F" + std::to_string(k + 1) + "\r\n#INCLUDE F" + std::to_string(k + 1) + "\r\n";
        return IncludeFile{path, "", text};
    };
    Assembled a(" RET\r\n#INCLUDE F0\r\n", reader);
    EXPECT_FALSE(a.ran);
    // Compares the start of the message only, leaving open which file passes the limit.
    EXPECT_EQ(a.as.WindowText().rfind("Előfeldolgozó hiba: A kifejtett forrás túl nagy: F", 0), 0u)
        << a.as.WindowText();
}

TEST_F(Includes, AFileThatCannotBeTakenEndsTheExpansionAtOnce) {
    // A sparse file of 64 GB is too large from its size alone; a pipe that
    // nobody writes is not read at all, so nothing waits for a writer.
    { std::ofstream(dir_ / "huge.asm", std::ios::binary); }
    // Sets the length without writing data, so the file takes next to no disk space where sparse
    // files are supported.
    fs::resize_file(dir_ / "huge.asm", uintmax_t{64} << 30);
    ASSERT_EQ(::mkfifo((dir_ / "pipe.asm").c_str(), 0600), 0);
    struct Case {
        std::string include;
        const char* message;
    } cases[] = {
        {"huge.asm", "Előfeldolgozó hiba: A kifejtett forrás túl nagy: HUGE.ASM"},
        {"pipe.asm", "Előfeldolgozó hiba: Az INCLUDE file nem található: PIPE.ASM"},
    };
    ::alarm(20);  // a wait would hang the test: end it instead
    for (const Case& c : cases) {
        Assembled a(" RET\r\n#include " + c.include + "\r\n", Reader());
        EXPECT_FALSE(a.ran) << c.include;
        EXPECT_EQ(a.as.WindowText(), c.message);
    }
    ::alarm(0);
}

TEST_F(Includes, AFileWhoseReadWouldWaitIsNotFound) {
    // Opening this file usually needs special rights, so the test is skipped where it fails.
    // O_NONBLOCK applies to this probe only; a plain read can wait for the next kernel message.
    const int fd = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
    if (fd < 0) GTEST_SKIP() << "/proc/kmsg cannot be opened here";
    ::close(fd);
    ::alarm(20);
    // The alarm set above ends the process if the read waits. It is cancelled before the checks,
    // so that it cannot strike a later test.
    Assembled a(" RET\r\n#include /proc/kmsg\r\n", Reader());
    ::alarm(0);
    EXPECT_FALSE(a.ran);
    EXPECT_EQ(a.as.WindowText(), "Előfeldolgozó hiba: Az INCLUDE file nem található: /PROC/KMSG");
}

}  // namespace
}  // namespace tessera
