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

// Replace All gives the text that repeating Replace until it misses gives:
// each search goes on after the text just put in.
TEST(search, replace_all_goes_on_after_each_inserted_text) {
    struct replace_case {
        const char* text;
        int position;
        const char* what;
        const char* with;
        const char* result;  // null: not found
        int end;             // where the next search starts
    };
    const replace_case cases[] = {
        {"xAy", 0, "A", "AA", "xAAy", 3},
        {"AAAA", 0, "AA", "A", "AA", 2},  // the inserted A and the next do not make a new hit
        {"AAA", 0, "AA", "B", "BA", 1},   // overlapping: the first one wins
        {"ABABA", 0, "ABA", "x", "xBA", 1},
        {"LD A,1\r\nld a,LD\r\nLd", 0, "LD", "ld", "ld A,1\r\nld a,ld\r\nLd", 15},  // exact case
        {"A,A,A", 2, "A", "B", "A,B,B", 5},                                         // from the search position on
        {"A,A,A", 5, "A", "B", nullptr, 0},
        {"A,A\r\nA", 0, "A", "", ",\r\n", 3},
        {"A\r\nA\nA", 0, "\r\nA", "-", "A-\nA", 2},
        {"xyz", 0, "A", "B", nullptr, 0},
        {"xyz", 0, "", "B", nullptr, 0},
    };
    for (const replace_case& c : cases) {
        const replacement r = replace_all(c.text, c.position, c.what, c.with, 32000);
        if (!c.result) {
            EXPECT_EQ(r.outcome, replace_outcome::not_found) << c.text << " " << c.what;
            continue;
        }
        EXPECT_EQ(r.outcome, replace_outcome::replaced) << c.text << " " << c.what;
        EXPECT_EQ(r.text, c.result) << c.text << " " << c.what;
        EXPECT_EQ(r.end, c.end) << c.text << " " << c.what;
    }
}

// Replace takes the next occurrence only.
TEST(search, replace_takes_the_next_occurrence) {
    const replacement r = replace_next("A,A,A", 1, "A", "BB", 32000);
    EXPECT_EQ(r.outcome, replace_outcome::replaced);
    EXPECT_EQ(r.text, "A,BB,A");
    EXPECT_EQ(r.hits, std::vector<int>{2});
    EXPECT_EQ(r.end, 4);
}

// A replacement whose text would grow past the limit changes nothing; one
// that keeps or shrinks the size goes through, even past the limit.
TEST(search, replacements_stop_at_the_limit_all_or_nothing) {
    struct limit_case {
        const char* name;
        const char* text;
        const char* what;
        const char* with;
        bool all;
        replace_outcome outcome;
    };
    // The limit is 10 characters.
    const limit_case cases[] = {
        {"grows to the limit", "AAAAA", "A", "AA", true, replace_outcome::replaced},
        {"would grow past it", "AAAAAA", "A", "AA", true, replace_outcome::full},
        {"same size at the limit", "AAAAAAAAAA", "A", "B", true, replace_outcome::replaced},
        {"same size past the limit", "AAAAAAAAAAAA", "A", "B", true, replace_outcome::replaced},
        {"shrinks past the limit", "AAAAAAAAAAAA", "AA", "B", true, replace_outcome::replaced},
        {"grows by one past the limit", "AAAAAAAAAAAA", "AAAAAAAAAAAA", "AAAAAAAAAAAAA", true, replace_outcome::full},
        {"one replacement at the limit", "AAAAAAAAAA", "A", "AB", false, replace_outcome::full},
        {"one replacement below the limit", "AAAAAAAAA", "A", "AB", false, replace_outcome::replaced},
    };
    for (const limit_case& c : cases) {
        const replacement r = (c.all ? replace_all : replace_next)(c.text, 0, c.what, c.with, 10);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        if (c.outcome == replace_outcome::full) {
            EXPECT_TRUE(r.hits.empty()) << c.name;
            EXPECT_TRUE(r.text.empty()) << c.name;
        }
    }
}

}  // namespace
