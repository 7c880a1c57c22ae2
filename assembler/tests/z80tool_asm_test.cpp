// z80tool asm: the built tool assembles a source file with an include and
// writes the listing and the image or a range of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Z80ToolAsm : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = "tessera-z80tool-asm-";
        name += std::to_string(::getpid());
        dir_ = fs::temp_directory_path() / name;
        fs::create_directories(dir_ / "lib");
        std::ofstream(dir_ / "main.asm", std::ios::binary) << " ORG 100H\n#include lib/defs.asm\nSTART: JP START\n DW VALUE\n";
        std::ofstream(dir_ / "lib" / "DEFS.ASM", std::ios::binary) << "VALUE EQU 1234H\n";
        std::ofstream(dir_ / "bad.asm", std::ios::binary) << " RET\n RST 7\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    int Run(const std::string& args) {
        const std::string command = "cd " + dir_.string() + " && " + TESSERA_Z80TOOL + " asm " + args + " > out.txt 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir_;
};

TEST_F(Z80ToolAsm, ListingAndWholeImage) {
    ASSERT_EQ(Run("main.asm -l main.lst -o main.z80"), 0) << Read(dir_ / "out.txt");
    const std::string image = Read(dir_ / "main.z80");
    ASSERT_EQ(image.size(), 65536u);
    EXPECT_EQ(image.substr(0x100, 5), std::string("\xC3\x00\x01\x34\x12", 5));
    const std::string listing = Read(dir_ / "main.lst");
    EXPECT_EQ(listing.rfind("\r\n   *** Kész ***\r\n", 0), 0u) << listing;
    EXPECT_NE(listing.find("0100 C3 00 01      START:       JP   START"), std::string::npos) << listing;
}

TEST_F(Z80ToolAsm, RangeOfTheImageAndListingOnStandardOutput) {
    ASSERT_EQ(Run("main.asm -o part.bin --range 100H 102H"), 0);
    EXPECT_EQ(Read(dir_ / "part.bin"), std::string("\xC3\x00\x01", 3));
    EXPECT_NE(Read(dir_ / "out.txt").find("JP   START"), std::string::npos);
}

TEST_F(Z80ToolAsm, FailuresAndUsage) {
    EXPECT_EQ(Run("bad.asm -l bad.lst"), 1);
    EXPECT_NE(Read(dir_ / "bad.lst").find("*** Hiba ***"), std::string::npos);
    EXPECT_EQ(Run("missing.asm"), 1);
    EXPECT_EQ(Run(""), 2);
    EXPECT_EQ(Run("main.asm --range 200H 100H"), 2);
}

}  // namespace
