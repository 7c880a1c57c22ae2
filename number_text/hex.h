#pragma once
// Hexadecimal text as the workbench writes it everywhere (listings, the
// memory page, trace lines, registers, tool messages): upper-case digits at a
// fixed width, the value cut to that width, so -1 in 4 digits is "FFFF" and
// 0x12345 is "2345". Header-only, so that the editor's engine, which links
// no other library, can use it as well.
//
// Example:
//   Hex4(0xC000) == "C000";  Hex2(-2) == "FE";
//   char trace[2]; PutHex(trace, 0x3F, 2);   // no allocation, no terminator
#include <cstdint>
#include <string>

namespace tessera {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the low `digits` hex digits of value to out[0] .. out[digits - 1],
// the most significant first; writes no terminator.
constexpr void PutHex(char* out, uint32_t value, int digits) {
    for (int n = digits - 1; n >= 0; --n, value >>= 4) out[n] = kHexDigits[value & 0xF];
}

// Appends the low `digits` hex digits of value to out.
inline void AppendHex(std::string& out, uint32_t value, int digits) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(digits));
    PutHex(out.data() + at, value, digits);
}

// The low `digits` hex digits of value.
inline std::string Hex(uint32_t value, int digits) {
    std::string text;
    AppendHex(text, value, digits);
    return text;
}

// A byte in two digits, a word or address in four.
inline std::string Hex2(uint32_t value) { return Hex(value, 2); }
inline std::string Hex4(uint32_t value) { return Hex(value, 4); }

}  // namespace tessera
