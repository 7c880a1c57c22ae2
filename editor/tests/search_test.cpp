// The search of the find and replace boxes.
#include "editor/search.h"

#include <gtest/gtest.h>

namespace {

TEST(search, exact_case_sensitive_forwards) {
    struct find_case {
        const char* text;
        int position;
        const char* what;
        int found;
    };
    const find_case cases[] = {
        {"LD A,1\r\nld a,2", 0, "ld", 8},  // ld does not find LD
        {"LD A,1\r\nLD A,2", 1, "LD", 8},
        {"LD A,1\r\nLD A,2", 8, "LD", 8},
        {"LD A,1", 6, "1", -1},  // at the end: nothing
        {"LD A,1", 99, "1", -1},
        {"LD A,1", 0, "", -1},
        {"xAy", 0, "A", 1},
    };
    for (const find_case& c : cases)
        EXPECT_EQ(find_from(c.text, c.position, c.what), c.found) << c.text << " " << c.what;
}

}  // namespace
