#pragma once
// Searching the edit text: exact, case-sensitive, forwards from a position.
#include <string>
#include <string_view>

// Where what next occurs in text at or after position; -1 when it does not,
// when what is empty or when position lies at or beyond the end.
int find_from(std::string_view text, int position, std::string_view what);

// The texts of the find and replace boxes, and where the next search
// starts; kept for the program's run.
struct search_state {
    std::string find_text;
    std::string replace_text;
    int search_position = 0;
};
