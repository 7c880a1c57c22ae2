#pragma once
// Source text and the bytes of a source file.
//
// A source file is plain text in one of two encodings: UTF-8, or the 8-bit
// code page of the program's Hungarian system (Windows-1250), in which the
// files of the original system were written. A file that is valid UTF-8 is
// read as UTF-8, any other as the code page; a source window writes a text
// back in the encoding it came in, unless the code page lacks one of its
// characters: then, and for a new text, the file is written as UTF-8, so
// nothing typed is ever replaced by another character. A UTF-8 file may
// open with a byte-order mark: the mark is no part of the text (nor of what
// the assembler reads), and a file that had one keeps it when saved.
//
//     SourceFileText shown = ReadSourceFileText(bytes);        // LF line ends
//     std::string out = SourceFileBytes(shown.text, shown.encoding);  // CR LF
#include <cstddef>
#include <string>
#include <string_view>

namespace tessera {

enum class SourceEncoding { Utf8, Utf8Marked, CodePage };  // Utf8Marked: with a byte-order mark

// Whether bytes are valid UTF-8: no stray or missing continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view bytes);

// Code-page bytes (machine/code_page.h) as UTF-8. The five codes the code
// page leaves undefined become U+0081, U+0083, U+0088, U+0090 and U+0098,
// so they are written back as they were read.
std::string CodePageToUtf8(std::string_view bytes);

// The text of a source as UTF-8, whichever encoding its bytes are in,
// without a byte-order mark.
std::string SourceText(std::string_view bytes);

// CR LF, a lone LF and a lone CR each become lineEnd.
std::string NormaliseLineEnds(std::string_view text, std::string_view lineEnd);

// Reads the character at text[pos] (UTF-8) and advances pos past it: its
// code-page code, 0..255, or -1 for a character the code page does not have
// (so the control character that stands for an undefined code too) and for
// each byte of a malformed sequence.
int NextCodePageByte(std::string_view text, size_t& pos);

struct SourceFileText {
    std::string text;  // UTF-8, lines ended by LF, the last one too
    SourceEncoding encoding = SourceEncoding::Utf8;
};

// What a source window shows of a file: its text with LF line ends, CR LF
// and LF alike, and a line end added when the last line has none; the
// byte-order mark is left out and remembered in the encoding.
SourceFileText ReadSourceFileText(std::string_view bytes);

// The bytes a source window writes for text (UTF-8, LF line ends): every
// line end as CR LF, and a CR LF after the last line when it has none, so
// that a file opened and saved unchanged keeps its bytes (CR LF line ends
// given). In the code page when encoding is CodePage and the code page has
// every character of the text; otherwise as UTF-8, and encoding becomes
// Utf8 from then on. Utf8Marked puts the byte-order mark first.
std::string SourceFileBytes(std::string_view text, SourceEncoding& encoding);

}  // namespace tessera
