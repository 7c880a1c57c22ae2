#pragma once
// Searching the edit text: exact, case-sensitive, forwards from a position;
// and replacing what it finds.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where what next occurs in text at or after position; -1 when it does not,
// when what is empty or when position lies at or beyond the end.
int find_from(std::string_view text, int position, std::string_view what);

enum class replace_outcome { replaced, not_found, full };

// What a Replace or Replace All comes to, worked out before anything is
// changed, so that the window can apply it as one edit or not at all.
struct replacement {
    replace_outcome outcome = replace_outcome::not_found;
    // Where each replaced occurrence starts in the text before, in order.
    std::vector<int> hits;
    // The text after; empty unless replaced.
    std::string text;
    // Just after the last inserted text, in the text after: where the next
    // search starts.
    int end = 0;
};

// Replace: the next occurrence of what at or after position becomes with.
replacement replace_next(std::string_view text, int position, std::string_view what, std::string_view with,
                         std::size_t limit);

// Replace All: the replacement repeated until the search misses, each search
// going on after the text put in place of the previous occurrence (A by AA
// in xAy gives xAAy). All or nothing: a result that passes the limit changes
// nothing. One pass over the text.
replacement replace_all(std::string_view text, int position, std::string_view what, std::string_view with,
                        std::size_t limit);

// The texts of the find and replace boxes, and where the next search
// starts; kept for the program's run.
struct search_state {
    std::string find_text;
    std::string replace_text;
    int search_position = 0;
};
