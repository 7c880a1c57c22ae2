#pragma once
// The machine's 8-bit character code: Windows-1250, the code page of the
// Hungarian system the program reproduces, which holds the Hungarian
// letters. Bytes 00H-7FH are ASCII. The assembler stores the characters of
// a string in this code, the keyboard sends it and the terminal shows it,
// so all of them read this one table.
//
// The code page leaves five codes undefined: 81H, 83H, 88H, 90H and 98H.
// Such a byte stands for no character, and no character is written as it.
// How a user shows one is its own: the terminal draws a middle dot, and a
// source file read in the code page keeps the byte as the control character
// of the same number, so that saving the file writes the byte back.
//
//     CodePageChar(0xF5) == u'ő';   CodePageByte(U'ő') == 0xF5
//     !CodePageChar(0x81);          CodePageByte(U'Ж') == -1
#include <optional>

namespace tessera {

// The character that a byte (its low 8 bits) stands for, or nothing for an
// undefined code.
std::optional<char16_t> CodePageChar(int byte);

// The byte that the character ch is written as, 0..255, or -1 when the code
// page lacks it.
int CodePageByte(char32_t ch);

}  // namespace tessera
