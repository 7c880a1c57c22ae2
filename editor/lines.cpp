/*
 * Cuts off one line at a time and hands back where the next starts; counting repeats that cut, so
 * CR LF counts once.
 */
#include "editor/lines.h"

#include <algorithm>

text_line next_line(std::string_view text, std::size_t at) {
    // Without a CR or LF the search gives npos, which min turns into the text's size.
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    text_line line{text.substr(at, end - at), end, end < text.size()};
    if (line.ended) line.next += text.substr(end, 2) == "\r\n" ? 2 : 1;
    return line;
}

std::size_t count_line_ends(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const text_line line = next_line(text, at);
        count += line.ended;
        at = line.next;
    }
    return count;
}
