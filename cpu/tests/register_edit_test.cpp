// The conversion of the edit box's committed texts.
#include "cpu/register_edit.h"

#include <gtest/gtest.h>

#include <string>

namespace tessera {
namespace {

TEST(RegisterEdit, Conversion) {
    struct Case {
        const char* text;
        EditRange range;
        bool converts;
        int32_t value;
    };
    const Case cases[] = {
        {"-1", EditRange::Dec32, true, -1},
        {"300", EditRange::Dec32, true, 300},
        {"2147483647", EditRange::Dec32, true, 2147483647},
        {"-2147483648", EditRange::Dec32, true, INT32_MIN},
        {"2147483648", EditRange::Dec32, false, 0},
        {"-2147483649", EditRange::Dec32, false, 0},
        {"99999999999999999999999", EditRange::Dec32, false, 0},
        {"1-2", EditRange::Dec32, false, 0},
        {"--1", EditRange::Dec32, false, 0},
        {"-", EditRange::Dec32, false, 0},
        {"", EditRange::Dec32, false, 0},
        {"1A", EditRange::Dec32, false, 0},
        {"32767", EditRange::Dec16, true, 32767},
        {"-32768", EditRange::Dec16, true, -32768},
        {"32768", EditRange::Dec16, false, 0},
        {"1A2B3", EditRange::Hex32, true, 0x1A2B3},
        {"7FFFFFFF", EditRange::Hex32, true, 0x7FFFFFFF},
        {"80000000", EditRange::Hex32, false, 0},
        {"FFFFFFFFFFFFFFFFFFFF", EditRange::Hex32, false, 0},
        {"7FFF", EditRange::Hex16, true, 0x7FFF},
        {"8000", EditRange::Hex16, false, 0},
        {"-1", EditRange::Hex32, false, 0},
        {"G", EditRange::Hex32, false, 0},
    };
    for (const Case& c : cases) {
        const auto v = ConvertEditText(c.text, c.range);
        ASSERT_EQ(v.has_value(), c.converts) << "\"" << c.text << "\" range " << static_cast<int>(c.range);
        if (v) {
            EXPECT_EQ(*v, c.value) << "\"" << c.text << "\"";
        }
    }
}

}  // namespace
}  // namespace tessera
