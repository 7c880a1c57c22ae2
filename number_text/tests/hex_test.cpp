/*
 * Checks that hex text keeps a fixed width and that writing into existing text changes only the
 * places of the digits.
 */
#include "number_text/hex.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

TEST(Hex, UpperCaseFixedWidthCutToWidth) {
    const struct {
        int32_t value;
        int digits;
        const char* text;
    } cases[] = {
        {0, 4, "0000"},       {0x1234, 4, "1234"}, {0xABCD, 4, "ABCD"}, {0xFFFF, 4, "FFFF"},
        {0x12345, 4, "2345"}, {-1, 4, "FFFF"},     {0x0A, 2, "0A"},     {0x3F, 2, "3F"},
        {300, 2, "2C"},       {-2, 2, "FE"},       {0xC, 1, "C"},       {0x1F, 0, ""},
    };
    // The cast keeps a negative value's two's complement bits, so -2 in two digits is FE; 300 is
    // 0x12C and keeps its low digits, 2C.
    for (const auto& c : cases) EXPECT_EQ(Hex(static_cast<uint32_t>(c.value), c.digits), c.text) << c.value;
    EXPECT_EQ(Hex2(0x1A5), "A5");
    EXPECT_EQ(Hex4(0xBEEF), "BEEF");
}

TEST(Hex, AppendAndPutLeaveTheRestAlone) {
    std::string line = "PC ";
    AppendHex(line, 0x0C00, 4);
    AppendHex(line, 0xE, 2);
    EXPECT_EQ(line, "PC 0C000E");

    char buffer[] = "xxxxxx";
    // The digits fill indexes 1 to 3; a terminator written after them would cut the text short.
    PutHex(buffer + 1, 0xA0B, 3);
    EXPECT_STREQ(buffer, "xA0Bxx");
}

}  // namespace
}  // namespace tessera
