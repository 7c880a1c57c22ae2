#pragma once
// The one 8-bit code page of the keyboard and the terminal: Windows-1250,
// which holds the Hungarian letters. Bytes 0..31 and 127 are control codes;
// on the screen they take a cell and show a visible placeholder (the
// Unicode control pictures); the five bytes the code page leaves undefined
// show a middle dot.
#include <cstdint>

namespace tessera {

// The character the byte 0..255 draws on the screen.
char16_t CodePageGlyph(int byte);
// The byte a typed character is sent as: 1..255, or -1 when the code page
// lacks it (0 is never sent). Enter gives 13, Backspace 8, Escape 27, as typed.
int CodePageByte(char16_t ch);

}  // namespace tessera
