#pragma once
// The main program's small numeric helpers.
#include <cstdint>
#include <string_view>

namespace tessera {

inline int32_t Max(int32_t x, int32_t y) { return x > y ? x : y; }
inline int32_t Min(int32_t x, int32_t y) { return x < y ? x : y; }

// base to the power exponent, wrapping at 32 bits. Exponent 0 gives 1; a
// negative exponent is taken as 1 and gives base.
int32_t Power(int16_t base, int16_t exponent);

// The value of a string of upper-case hex digits, wrapping at 32 bits.
// Nothing is checked: any character other than 0-9 counts as its code
// minus 55, which is right for A-F only.
int32_t HexToLong(std::string_view text);

// The number parser shared by the assembler and the listing and disassembler
// windows: an optional sign, the radix from the last character ("B", "D",
// "H", "O"; otherwise decimal), a hexadecimal number starting with a digit;
// letters in either case. A character the radix does not allow (or a value
// beyond 32 bits) gives 0 and, when lineStatus is given, sets it to 'N'.
int32_t value(std::string_view n, char* lineStatus = nullptr);

}  // namespace tessera
