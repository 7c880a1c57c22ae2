#pragma once
// The 8-bit code page as the C library's iconv reads Windows-1250: an
// oracle that shares nothing with machine/code_page.cpp. The code page's
// table and its users (the assembler's strings, the keyboard and the
// terminal) are each checked against it, so they agree on every byte.
//
//   const auto chars = testing::Windows1250ByIconv();
//   chars[0xF5] == U'ő';  !chars[0x81]
#include <iconv.h>

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>

namespace tessera::testing {

// The character of each byte 0..255, or nothing where iconv refuses the
// byte (a code that the code page leaves undefined).
inline std::array<std::optional<char32_t>, 256> Windows1250ByIconv() {
    iconv_t cd = iconv_open("UTF-32LE", "CP1250");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP1250");
    std::array<std::optional<char32_t>, 256> chars;
    for (std::size_t b = 0; b < chars.size(); ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inPos = &in;
        char* outPos = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPos, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0) continue;
        chars[b] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
    }
    iconv_close(cd);
    return chars;
}

}  // namespace tessera::testing
