// The main window's caption and the warning texts.
#include "editor/program_state.h"

#include <gtest/gtest.h>

namespace {

TEST(program_state, titles_and_warnings_name_the_file_or_noname) {
    EXPECT_EQ(window_title(""), "Ferrule - NONAME");
    EXPECT_EQ(window_title("prog.asm"), "Ferrule - prog.asm");
    EXPECT_EQ(format_warning("Unable to print file %s.", ""), "Unable to print file NONAME.");
    EXPECT_EQ(format_warning("Unable to print file %s.", "a.asm"), "Unable to print file a.asm.");
    // A text without %s comes back unchanged and the file name goes unused.
    EXPECT_EQ(format_warning("Text not found.", "a.asm"), "Text not found.");
    // Everything up to the last slash is cut; a name without a slash stays whole.
    EXPECT_EQ(file_title_of("/home/u/src/prog.asm"), "prog.asm");
    EXPECT_EQ(file_title_of("prog.asm"), "prog.asm");
}

TEST(program_state, starts_with_assemble_offered_and_runtime_not) {
    program_state s;
    EXPECT_TRUE(s.assemble_allowed);
    EXPECT_FALSE(s.runtime_allowed);
    EXPECT_FALSE(s.source_modified);
    // One byte for each 16-bit address, 0000h to FFFFh.
    EXPECT_EQ(s.memory_map.size(), 0x10000u);
    // The origin table holds one entry even before anything is assembled.
    EXPECT_EQ(s.assembler.org_table.size(), 1u);
}

}  // namespace
