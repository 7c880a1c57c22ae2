/*
 * Works out how many pages a text needs, in what order they are printed and which lines each
 * holds. The lines from text_lines are counted for layout_pages, and page_lines then picks a
 * page's share by a page number that starts at 0, as in page_order. The lines are views, so the
 * text must outlive them.
 */
#include "editor/print_layout.h"

#include <algorithm>

#include "editor/lines.h"

std::optional<print_layout> layout_pages(int line_count, int width, int height, int line_height, int char_width) {
    if (line_height <= 0 || char_width <= 0) return std::nullopt;
    print_layout l;
    l.chars_per_line = width / char_width;
    l.lines_per_page = height / line_height;
    if (l.chars_per_line < 1 || l.lines_per_page < 1) return std::nullopt;
    // Rounds up: 101 lines at 50 a page give (101 + 49) / 50 = 3 pages, and 0 lines give 0.
    l.pages = (line_count + l.lines_per_page - 1) / l.lines_per_page;
    return l;
}

std::vector<int> page_order(int pages, int copies, bool collate) {
    std::vector<int> order;
    const int outer = collate ? copies : pages;
    const int inner = collate ? pages : copies;
    // For 2 pages in 2 copies this gives 0, 1, 0, 1 collated and 0, 0, 1, 1 otherwise.
    for (int i = 0; i < outer; ++i)
        for (int j = 0; j < inner; ++j) order.push_back(collate ? j : i);
    return order;
}

std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        const text_line line = next_line(text, at);
        lines.push_back(line.text);
        at = line.next;
    }
    return lines;
}

std::vector<std::string_view> page_lines(const std::vector<std::string_view>& lines, const print_layout& layout,
                                         int page) {
    std::vector<std::string_view> out;
    const std::size_t first = static_cast<std::size_t>(page) * static_cast<std::size_t>(layout.lines_per_page);
    for (std::size_t i = first; i < lines.size() && i < first + static_cast<std::size_t>(layout.lines_per_page); ++i)
        out.push_back(lines[i].substr(0, static_cast<std::size_t>(layout.chars_per_line)));
    return out;
}
