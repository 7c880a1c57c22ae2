#pragma once
// Numbers read from text, beside their writing in hex.h: the hex digits of an
// entry box (HexToLong) and the number syntax of the assembler, which the
// listing and disassembler windows read as well (value). Header-only, like
// the rest of this folder.
//
// Example:
//   HexToLong("C000") == 0xC000;  value("0FFH") == 255;  value("101B") == 5;
#include <cctype>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tessera {

// The value of a string of upper-case hex digits, wrapping at 32 bits.
// Nothing is checked: any character other than 0-9 counts as its code
// minus 55, which is right for A-F only.
inline int32_t HexToLong(std::string_view text) {
    uint32_t result = 0;
    for (unsigned char c : text) {
        const int digit = (c >= '0' && c <= '9') ? c - '0' : c - 55;
        result = result * 16u + static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(result);
}

// The number parser shared by the assembler and the listing and disassembler
// windows: an optional sign, the radix from the last character ("B", "D",
// "H", "O"; otherwise decimal), a hexadecimal number starting with a digit;
// letters in either case. A character the radix does not allow, a text with
// no digit at all (empty, a sign or a suffix letter alone) or a value beyond
// 32 bits gives 0 and, when lineStatus is given, sets it to 'N'.
inline int32_t value(std::string_view n, char* lineStatus = nullptr) {
    bool negative = false;
    if (!n.empty() && (n[0] == '-' || n[0] == '+')) {
        negative = n[0] == '-';
        n.remove_prefix(1);
    }
    std::string digits(n);
    for (auto& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int radix = 10;
    if (!digits.empty()) {
        // clang-format off
        switch (digits.back()) {
            case 'B': radix = 2; digits.pop_back(); break;
            case 'D': radix = 10; digits.pop_back(); break;
            case 'H': radix = 16; digits.pop_back(); break;
            case 'O': radix = 8; digits.pop_back(); break;
            default: break;
        }
        // clang-format on
    }
    // A number has at least one digit: "-" or "H" alone is none.
    if (digits.empty()) {
        if (lineStatus) *lineStatus = 'N';
        return 0;
    }
    // A negative number reaches one further: -2147483648 fits in 32 bits.
    const int64_t limit =
        negative ? -int64_t{std::numeric_limits<int32_t>::min()} : std::numeric_limits<int32_t>::max();
    int64_t result = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        const char c = digits[i];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (radix == 16 && c >= 'A' && c <= 'F' && i > 0)
            d = c - 'A' + 10;
        if (d < 0 || d >= radix) {
            if (lineStatus) *lineStatus = 'N';
            return 0;
        }
        result = result * radix + d;
        // Beyond 32 bits the number is as bad as a wrong digit.
        if (result > limit) {
            if (lineStatus) *lineStatus = 'N';
            return 0;
        }
    }
    return static_cast<int32_t>(negative ? -result : result);
}

}  // namespace tessera
