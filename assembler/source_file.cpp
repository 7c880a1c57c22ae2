// Source text and the bytes of source files: encodings and line ends.
#include "assembler/source_file.h"

#include <cstdint>

#include "machine/code_page.h"

namespace tessera {

namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The character a byte of a code-page file is read as; an undefined code is
// read as the control character of the same number, which FileCode writes
// back as that byte.
uint32_t FileChar(unsigned char c) { return CodePageChar(c).value_or(c); }

// The byte a code-page file keeps code point cp as, or -1.
int FileCode(uint32_t cp) {
    if (cp >= 0x80 && cp <= 0xFF && !CodePageChar(static_cast<int>(cp))) return static_cast<int>(cp);
    return CodePageByte(static_cast<char32_t>(cp));
}

// The byte-order mark that may open a UTF-8 file. It is no character of the
// text: it is dropped on reading, and a file that had it gets it back on
// saving.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// A file's bytes read in the encoding they are in: the text as UTF-8, the
// byte-order mark left out.
struct DecodedFile {
    std::string text;
    SourceEncoding encoding;
};

DecodedFile Decode(std::string_view bytes) {
    if (!IsUtf8(bytes)) return {CodePageToUtf8(bytes), SourceEncoding::CodePage};
    if (bytes.starts_with(ByteOrderMark))
        return {std::string(bytes.substr(ByteOrderMark.size())), SourceEncoding::Utf8Marked};
    return {std::string(bytes), SourceEncoding::Utf8};
}

// Reads the UTF-8 sequence at text[pos] (which must be valid) and advances pos.
uint32_t NextCodePoint(std::string_view text, size_t& pos) {
    const auto c0 = static_cast<unsigned char>(text[pos]);
    const int extra = c0 < 0x80 ? 0 : c0 < 0xE0 ? 1 : c0 < 0xF0 ? 2 : 3;
    uint32_t cp = extra == 0 ? c0 : c0 & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + static_cast<size_t>(k)]) & 0x3Fu);
    pos += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || c < 0xC2 || c > 0xF4 || i + static_cast<size_t>(extra) >= bytes.size()) return false;
        uint32_t cp = c & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        const uint32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::string CodePageToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) AppendUtf8(out, FileChar(static_cast<unsigned char>(ch)));
    return out;
}

std::string SourceText(std::string_view bytes) { return Decode(bytes).text; }

std::string NormaliseLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, end - pos));
        out += lineEnd;
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return out;
}

int CodePageByte(std::string_view text, size_t& pos) {
    const auto c0 = static_cast<unsigned char>(text[pos]);
    if (c0 < 0x80) {
        ++pos;
        return c0;
    }
    // One UTF-8 sequence; a malformed one counts as one unknown character.
    int extra = c0 >= 0xF0 ? 3 : c0 >= 0xE0 ? 2 : c0 >= 0xC0 ? 1 : 0;
    uint32_t cp = c0 & (0x3Fu >> extra);
    size_t i = pos + 1;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            extra = -1;
            break;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    }
    if (extra <= 0) {
        ++pos;
        return -1;
    }
    pos = i;
    // An undefined code read from a code-page file is not a character of it.
    return CodePageByte(static_cast<char32_t>(cp));
}

SourceFileText ReadSourceFileText(std::string_view bytes) {
    DecodedFile file = Decode(bytes);
    SourceFileText shown;
    shown.encoding = file.encoding;
    shown.text = NormaliseLineEnds(file.text, "\n");
    if (shown.text.empty() || shown.text.back() != '\n') shown.text += '\n';
    return shown;
}

std::string SourceFileBytes(std::string_view text, SourceEncoding& encoding) {
    std::string out = NormaliseLineEnds(text, "\r\n");
    if (!out.ends_with("\r\n")) out += "\r\n";
    if (encoding == SourceEncoding::Utf8) return out;
    if (encoding == SourceEncoding::Utf8Marked) return std::string(ByteOrderMark) + out;
    if (!IsUtf8(out)) {
        encoding = SourceEncoding::Utf8;
        return out;
    }
    std::string coded;
    coded.reserve(out.size());
    for (size_t pos = 0; pos < out.size();) {
        const int code = FileCode(NextCodePoint(out, pos));
        if (code < 0) {
            encoding = SourceEncoding::Utf8;
            return out;
        }
        coded += static_cast<char>(code);
    }
    return coded;
}

}  // namespace tessera
