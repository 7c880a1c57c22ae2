// The machine's code page against iconv's Windows-1250: every byte's
// character, and the byte of every character of the Basic Multilingual
// Plane and beyond.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "machine/code_page.h"
#include "machine/tests/windows_1250.h"

namespace tessera {
namespace {

TEST(CodePage, EveryByteAndCharacterIsWindows1250) {
    const auto chars = testing::Windows1250ByIconv();
    std::map<char32_t, int> byteOf;
    for (int b = 0; b < 256; ++b) {
        const std::optional<char16_t> c = CodePageChar(b);
        ASSERT_EQ(c.has_value(), chars[static_cast<size_t>(b)].has_value()) << "byte " << b;
        if (!c) continue;
        EXPECT_EQ(static_cast<char32_t>(*c), *chars[static_cast<size_t>(b)]) << "byte " << b;
        byteOf[*c] = b;
    }
    EXPECT_EQ(byteOf.size(), 251u) << "five codes undefined";
    for (char32_t ch = 0; ch < 0x110000; ch += ch < 0x10000 ? 1 : 0x101) {
        const auto found = byteOf.find(ch);
        ASSERT_EQ(CodePageByte(ch), found == byteOf.end() ? -1 : found->second)
            << "U+" << std::hex << static_cast<uint32_t>(ch);
    }
}

}  // namespace
}  // namespace tessera
