/*
 * Maps bytes to screen glyphs and names control codes by caret letter.
 */
#include "devices/glyphs.h"

#include "machine/code_page.h"

namespace tessera {
namespace {

constexpr char16_t kUndefined = 0x00B7;  // middle dot

}  // namespace

char16_t CodePageGlyph(int byte) { return CodePageChar(byte).value_or(kUndefined); }

bool IsControlCode(int byte) {
    byte &= 0xFF;
    return byte < 0x20 || byte == 0x7F;
}

// Flipping bit 6 turns 1 into 'A' (41H) and 7FH into '?' (3FH).
char ControlCodeLetter(int byte) { return static_cast<char>((byte & 0x7F) ^ 0x40); }

}  // namespace tessera
