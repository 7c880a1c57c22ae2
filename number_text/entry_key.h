#pragma once
// The characters a number entry box takes, free of any widget: the registers
// window's in-place editor and the device panels' hex entry boxes both filter
// every typed character through it.
//
//   FilterEditKey('b', EditRadix::Hex) == 'B';  FilterEditKey('b', EditRadix::Dec) == 0
#include <cstdint>

namespace tessera {

enum class EditRadix : uint8_t { Dec, Hex };

// The character that a typed character c enters into a box of the given
// radix, or 0 when it is swallowed: digits in both radices; a to f enter as
// A to F in a hexadecimal box; "-" anywhere in a decimal box.
constexpr char FilterEditKey(char c, EditRadix radix) {
    if (c >= '0' && c <= '9') return c;
    if (radix == EditRadix::Hex) {
        if (c >= 'a' && c <= 'f') return static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'F') return c;
        return 0;
    }
    return c == '-' ? c : 0;
}

}  // namespace tessera
