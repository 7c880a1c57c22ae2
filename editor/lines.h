#pragma once
// The lines of a text as the edit control breaks it: a line ends at CR LF,
// LF or a lone CR, or at the end of the text. The assembler, its dialog's
// progress count and the printout read lines by this one rule.
#include <cstddef>
#include <string_view>

struct text_line {
    std::string_view text;  // without its line end
    std::size_t next = 0;   // where the next line starts
    bool ended = false;     // a line end follows text
};

// The line that starts at `at`, which lies before the end of text.
text_line next_line(std::string_view text, std::size_t at);

// The number of line ends in text.
std::size_t count_line_ends(std::string_view text);
