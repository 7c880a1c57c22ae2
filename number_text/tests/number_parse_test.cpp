/*
 * Pins two readers of number text: HexToLong, which gives a number even for characters that are no
 * hex digits, and value, which takes a sign and a radix suffix and reports a fault as status 'N'
 * with result 0.
 */
#include "number_text/number_parse.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tessera {
namespace {

TEST(Numeric, HexToLongTable) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // The odd rows fit a character's code less 55: 'a' is 97 and gives 42, a space is 32 and gives
    // -23, and "1G" is 16 + 16.
    for (auto c : {Case{"", 0}, Case{"FF", 255}, Case{"0A", 10}, Case{"a", 42}, Case{"1G", 32}, Case{" ", -23},
                   Case{"FFFF", 65535}})
        EXPECT_EQ(HexToLong(c.text), c.expected) << '"' << c.text << '"';
}

// A hex number must start with a decimal digit, so "0FFH" is read and "FFH" is not; a final B
// without H means binary, so "0B" is 0 but "0BH" is 11.
TEST(Numeric, ValueEveryRadixAndItsFaults) {
    struct Case {
        const char* text;
        int32_t result;
        char status;
        // clang-format off
    } cases[] = {
        {"0AH", 10, ' '},    {"0BH", 11, ' '},     {"101B", 5, ' '},     {"17O", 15, ' '},      {"-10", -10, ' '},
        {"12D", 12, ' '},    {"0B", 0, ' '},       {"FFH", 0, 'N'},      {"19O", 0, 'N'},       {"-0FFH", -255, ' '},
        {"0ffh", 255, ' '},  {"1010B", 10, ' '},
        // No digit at all is no number.
        {"", 0, 'N'},        {"H", 0, 'N'},        {"b", 0, 'N'},        {"D", 0, 'N'},         {"o", 0, 'N'},
        {"-", 0, 'N'},       {"+", 0, 'N'},        {"-H", 0, 'N'},       {"+d", 0, 'N'},
        {"8O", 0, 'N'},      {"ABH", 0, 'N'},      {"+7", 7, ' '},       {"0C000H", 49152, ' '}, {"2B", 0, 'N'},
        {"12A", 0, 'N'},     {"$", 0, 'N'},        {"0FFFFFFFFH", 0, 'N'}, {"99999999999", 0, 'N'},
        {"2147483647", 2147483647, ' '}, {"-2147483648", INT32_MIN, ' '}, {"2147483648", 0, 'N'},
        // clang-format on
        {"-2147483649", 0, 'N'},
    };
    for (const auto& c : cases) {
        // Set afresh for each row, so an 'N' cannot carry over into the next.
        char status = ' ';
        EXPECT_EQ(value(c.text, &status), c.result) << "value(" << c.text << ")";
        EXPECT_EQ(status, c.status) << "status of value(" << c.text << ")";
    }
    // Usable without any window or status.
    EXPECT_EQ(value("0C000h"), 0xC000);
}

}  // namespace
}  // namespace tessera
