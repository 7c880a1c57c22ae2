#pragma once
// What the keyboard's and the terminal's windows draw for a byte of the
// machine's code page (machine/code_page.h). Bytes 0..31 and 127 are control
// codes; on the screen they take a cell, which the screens themselves fill
// with a placeholder (the code's caret letter cut out of a filled cell); the
// five codes the code page leaves undefined show a middle dot.

namespace tessera {

// The character the byte 0..255 draws on the screen, for the bytes that are
// not control codes (those are drawn as placeholders, see ControlCodeLetter).
char16_t CodePageGlyph(int byte);
// Whether the byte (0..255) is a control code: 0 to 31 and 127.
bool IsControlCode(int byte);
// The letter that names a control code in caret notation, which its
// placeholder shows: '@' for 0, 'A' for 1, ... 'G' for 7, '_' for 31, '?'
// for 127.
char ControlCodeLetter(int byte);

}  // namespace tessera
