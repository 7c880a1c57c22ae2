// Source text and the bytes of source files: encodings and line ends.
#include "assembler/source_file.h"

#include <cstdint>
#include <optional>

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

// The code point of the UTF-8 sequence at text[pos], advancing pos past it;
// nothing, advancing pos by one byte, where no valid sequence begins there (a
// stray or missing continuation byte, an overlong form, a surrogate, a code
// above U+10FFFF). Every reader of UTF-8 text here goes through it.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    const int extra = lead >= 0xC2 && lead <= 0xDF ? 1 : (lead & 0xF0) == 0xE0 ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
    if (extra == 0 || pos + static_cast<size_t>(extra) >= text.size()) {
        ++pos;
        return std::nullopt;
    }
    char32_t cp = lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[pos + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += static_cast<size_t>(extra) + 1;
    return cp;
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

}  // namespace

bool IsUtf8(std::string_view bytes) {
    for (size_t pos = 0; pos < bytes.size();)
        if (!NextUtf8(bytes, pos)) return false;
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

int NextCodePageByte(std::string_view text, size_t& pos) {
    // An undefined code read from a code-page file is not a character of it.
    const std::optional<char32_t> ch = NextUtf8(text, pos);
    return ch ? CodePageByte(*ch) : -1;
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
    std::string coded;
    coded.reserve(out.size());
    for (size_t pos = 0; pos < out.size();) {
        const std::optional<char32_t> ch = NextUtf8(out, pos);
        const int code = ch ? FileCode(*ch) : -1;
        if (code < 0) {
            encoding = SourceEncoding::Utf8;
            return out;
        }
        coded += static_cast<char>(code);
    }
    return coded;
}

}  // namespace tessera
