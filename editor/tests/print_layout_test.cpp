// Printing's page arithmetic: pages, their lines, copies and collation, and
// the fonts that leave no room.
#include "editor/print_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(print_layout, one_hundred_twenty_lines_fifty_a_page) {
    // 500 / 10 gives 50 lines a page and 800 / 8 gives 100 characters a line; 120 lines fill two
    // pages and part of a third, which counts as a whole page.
    const auto l = layout_pages(120, 800, 500, 10, 8);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->lines_per_page, 50);
    EXPECT_EQ(l->chars_per_line, 100);
    EXPECT_EQ(l->pages, 3);
    std::vector<std::string> text(120, "x");
    const std::vector<std::string_view> lines(text.begin(), text.end());
    EXPECT_EQ(page_lines(lines, *l, 0).size(), 50u);
    EXPECT_EQ(page_lines(lines, *l, 2).size(), 20u);
    // Collated copies repeat the whole run of pages; uncollated ones repeat each page in place.
    EXPECT_EQ(page_order(3, 2, true), (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(page_order(3, 2, false), (std::vector<int>{0, 0, 1, 1, 2, 2}));
}

TEST(print_layout, fonts_that_leave_no_room_fail) {
    EXPECT_FALSE(layout_pages(10, 800, 9, 10, 8)) << "less than one line a page";
    EXPECT_FALSE(layout_pages(10, 7, 500, 10, 8)) << "less than one character a line";
    EXPECT_FALSE(layout_pages(10, 800, 500, 0, 0)) << "a font without size";
    // A text without lines is a success with zero pages, so the result holds a value and can be
    // dereferenced.
    EXPECT_EQ(layout_pages(0, 800, 500, 10, 8)->pages, 0);
}

TEST(print_layout, lines_keep_their_text_and_are_cut) {
    EXPECT_EQ(text_lines("A\r\nB\nC\rD"), (std::vector<std::string_view>{"A", "B", "C", "D"}));
    EXPECT_EQ(text_lines("A\r\n\r\n"), (std::vector<std::string_view>{"A", ""}));
    EXPECT_TRUE(text_lines("").empty());
    const std::vector<std::string_view> lines = {"ABCDEFG"};
    // The seven characters are cut to three, and the rest is dropped, not carried over to a second
    // line.
    EXPECT_EQ(page_lines(lines, print_layout{3, 10, 1}, 0), (std::vector<std::string_view>{"ABC"}));
}

}  // namespace
