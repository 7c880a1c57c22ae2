#pragma once
// The page arithmetic of printing the edit text: how many characters a
// line and lines a page the printer's font leaves, which lines go on which
// page, and the order in which pages come out for several copies.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct print_layout {
    int chars_per_line = 0;
    int lines_per_page = 0;
    int pages = 0;
};

// The layout for line_count lines on a printable area of width by height
// (device units) in a font of line_height and average char_width; none
// when the font leaves less than one line a page or one character a line.
std::optional<print_layout> layout_pages(int line_count, int width, int height, int line_height, int char_width);

// The pages in the order they are printed: with collation the whole
// document copies times, without it each page copies times in a row.
std::vector<int> page_order(int pages, int copies, bool collate);

// The lines of text (ended by LF, CR LF or CR); a last line end starts no
// further line.
std::vector<std::string_view> text_lines(std::string_view text);

// The lines of page, each cut to chars_per_line characters.
std::vector<std::string_view> page_lines(const std::vector<std::string_view>& lines, const print_layout& layout,
                                         int page);
