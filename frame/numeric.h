#pragma once
// The main program's small numeric helpers.
#include <cstdint>
#include <string_view>

namespace tessera {

// x when x > y, otherwise y.
inline int32_t Max(int32_t x, int32_t y) { return x > y ? x : y; }
// x when x < y, otherwise y.
inline int32_t Min(int32_t x, int32_t y) { return x < y ? x : y; }

// Exponent 0 gives 1; otherwise base multiplied by itself for each of
// 2..exponent, so exponent 1 and any negative exponent give base.
int32_t Power(int16_t base, int16_t exponent);

// Hex digits left to right as result*16 + digit; "0".."9" count their
// value, every other character its code minus 55. Nothing is rejected.
int32_t HexToLong(std::string_view text);

// The number parser shared by the assembler and the listing and disassembler
// windows: an optional sign, the radix from the last character ("B", "D",
// "H", "O"; otherwise decimal), a hexadecimal number starting with a digit;
// letters in either case. A character the radix does not allow (or a value
// beyond 32 bits) gives 0 and, when lineStatus is given, sets it to 'N'.
int32_t value(std::string_view n, char* lineStatus = nullptr);

}  // namespace tessera
