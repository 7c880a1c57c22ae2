// The characters a number entry box takes.
#include "number_text/entry_key.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

// Hex digits come back in upper case ('b' gives 'B'), a minus passes in a decimal box but not in a
// hex one, and 0 stands for a key the box drops.
TEST(EntryKey, KeyFilter) {
    struct Case {
        char typed;
        EditRadix radix;
        char entered;  // 0: swallowed
    };
    const Case cases[] = {
        {'7', EditRadix::Hex, '7'}, {'7', EditRadix::Dec, '7'}, {'b', EditRadix::Hex, 'B'}, {'F', EditRadix::Hex, 'F'},
        {'g', EditRadix::Hex, 0},   {'-', EditRadix::Hex, 0},   {'.', EditRadix::Hex, 0},   {'-', EditRadix::Dec, '-'},
        {'a', EditRadix::Dec, 0},   {'A', EditRadix::Dec, 0},   {' ', EditRadix::Dec, 0},   {'\x16', EditRadix::Hex, 0},
    };
    // EXPECT_EQ carries on after a mismatch, so one run reports every failing row.
    for (const Case& c : cases)
        EXPECT_EQ(FilterEditKey(c.typed, c.radix), c.entered)
            << "'" << c.typed << "' in a " << (c.radix == EditRadix::Hex ? "hex" : "dec") << " box";
}

}  // namespace
}  // namespace tessera
