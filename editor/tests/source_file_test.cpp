// Source files: read and written byte for byte, NUL refused, and a save
// that fails leaves what was there.
#include "editor/source_file.h"
#include "files/tests/ordinary_user.h"
#include "files/tests/reason_groups.h"
#include "files/tests/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class source_file : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return folder.Path(name); }
    static void write(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t entries() const { return folder.Entries(); }

    tessera::files::ScratchFolder folder{"editor_source_file"};
};

// Every byte but NUL, CR LF and lone LF line ends, no line end at the end.
std::string every_byte() {
    std::string s = "LD A,1\r\nNOP\n";
    for (int b = 1; b < 256; ++b) s += static_cast<char>(b);
    s += "\r\n\r\nEND";
    return s;
}

TEST_F(source_file, round_trips_every_byte_and_line_end) {
    const std::string original = every_byte();
    write(path("a.asm"), original);
    std::string bytes;
    ASSERT_EQ(load_source(path("a.asm"), bytes), load_status::loaded);
    EXPECT_EQ(bytes, original);
    ASSERT_TRUE(store_source(path("b.asm"), bytes));
    EXPECT_EQ(read(path("b.asm")), original);
}

TEST_F(source_file, empty_file_gives_empty_text) {
    write(path("empty.asm"), "");
    std::string bytes = "old";
    ASSERT_EQ(load_source(path("empty.asm"), bytes), load_status::loaded);
    EXPECT_EQ(bytes, "");
}

TEST_F(source_file, refusals_leave_the_text_unchanged) {
    write(path("nul.asm"), std::string("NOP\0NOP", 7));
    struct refusal {
        std::string path;
        load_status status;
    };
    for (const refusal& r :
         {refusal{path("nul.asm"), load_status::holds_nul}, refusal{path("missing.asm"), load_status::unreadable},
          refusal{folder.Folder().string(), load_status::unreadable}}) {
        std::string bytes = "kept";
        EXPECT_EQ(load_source(r.path, bytes), r.status) << r.path;
        EXPECT_EQ(bytes, "kept") << r.path;
    }
}

TEST_F(source_file, save_replaces_an_existing_file) {
    write(path("a.asm"), "a much longer old text\r\n");
    ASSERT_TRUE(store_source(path("a.asm"), "NEW\n"));
    EXPECT_EQ(read(path("a.asm")), "NEW\n");
    EXPECT_EQ(entries(), 1u);  // no temporary file stays behind
}

TEST_F(source_file, failed_save_leaves_what_was_there) {
    // A folder where the file should be: the new text cannot take its place.
    fs::create_directory(path("taken.asm"));
    write(path("taken.asm/inside"), "x");
    EXPECT_FALSE(store_source(path("taken.asm"), "NOP\r\n"));
    EXPECT_EQ(read(path("taken.asm/inside")), "x");
    EXPECT_EQ(entries(), 1u);
    // A folder that does not exist.
    EXPECT_FALSE(store_source(path("no/such/folder.asm"), "NOP\r\n"));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(source_file, sizes_are_checked_before_reading) {
    // A sparse file of 64 GB would not fit in memory; the bound is told from
    // its size alone. A file at the bound and the 40,000-character sources
    // that the program has always opened still load.
    std::ofstream(path("huge.asm"), std::ios::binary).flush();
    fs::resize_file(path("huge.asm"), std::uintmax_t{64} << 30);
    write(path("over.asm"), std::string(max_source_bytes + 1, 'x'));
    write(path("bound.asm"), std::string(max_source_bytes, 'x'));
    write(path("forty.asm"), std::string(40000, 'x'));
    struct sized {
        const char* name;
        load_status status;
    };
    for (const sized& c : {sized{"huge.asm", load_status::too_large}, sized{"over.asm", load_status::too_large},
                           sized{"bound.asm", load_status::loaded}, sized{"forty.asm", load_status::loaded}}) {
        std::string bytes = "kept";
        EXPECT_EQ(load_source(path(c.name), bytes), c.status) << c.name;
        EXPECT_EQ(bytes.size(), c.status == load_status::loaded ? fs::file_size(path(c.name)) : 4u) << c.name;
    }
}

TEST_F(source_file, a_pipe_is_refused_without_waiting_for_a_writer) {
    ASSERT_EQ(::mkfifo(path("pipe.asm").c_str(), 0600), 0);
    ::alarm(20);  // a wait would hang the test: end it instead
    std::string bytes = "kept";
    EXPECT_EQ(load_source(path("pipe.asm"), bytes), load_status::unreadable);
    EXPECT_FALSE(store_source(path("pipe.asm"), "NOP\r\n"));
    ::alarm(0);
    EXPECT_EQ(bytes, "kept");
    EXPECT_TRUE(fs::is_fifo(path("pipe.asm")));
}

TEST_F(source_file, save_keeps_read_only_files_and_links) {
    write(path("target.asm"), "old\r\n");
    ASSERT_EQ(::symlink("target.asm", path("link.asm").c_str()), 0);
    ASSERT_TRUE(store_source(path("link.asm"), "NEW\r\n"));
    EXPECT_TRUE(fs::is_symlink(path("link.asm")));
    EXPECT_EQ(read(path("target.asm")), "NEW\r\n");
    EXPECT_EQ(entries(), 2u);

    ::chmod(path("target.asm").c_str(), 0444);
    const tessera::files::OrdinaryUser user;
    EXPECT_FALSE(store_source(path("target.asm"), "LOST\r\n"));
    EXPECT_FALSE(store_source(path("link.asm"), "LOST\r\n"));
    EXPECT_EQ(read(path("target.asm")), "NEW\r\n");
    EXPECT_EQ(entries(), 2u);
}

TEST_F(source_file, save_works_for_the_longest_name) {
    const std::string name = std::string(251, 'n') + ".asm";
    write(path(name), "old\r\n");
    ASSERT_TRUE(store_source(path(name), "NEW\r\n"));
    EXPECT_EQ(read(path(name)), "NEW\r\n");
    EXPECT_EQ(entries(), 1u);
}

// Each kind of failure that the file layer names is told in words of its
// own, the same for every error of the kind; any other error by its number.
TEST(failure_reason, each_kind_of_failure_has_words_of_its_own_any_other_error_its_number) {
    namespace files = tessera::files;
    files::ExpectEachKindWordedApart([](const files::Outcome& failure) { return failure_reason(failure); });
}

}  // namespace
