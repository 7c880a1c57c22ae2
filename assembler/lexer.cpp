// The include preprocessor and the lexer of the assembler.
#include <array>
#include <cctype>
#include <cmath>

#include "assembler/assembly.h"
#include "assembler/upper_case.h"
#include "frame/localised_texts.h"

namespace tessera {

namespace {

// Guards of the include expansion: nesting deeper than this, or an expanded
// text larger than this, ends the preprocessing with a message.
constexpr size_t MaxIncludeDepth = 16;
constexpr size_t MaxExpandedSize = 8u * 1024u * 1024u;

constexpr const char* IncludeNotFoundDefault = "Előfeldolgozó hiba: Az INCLUDE file nem található: $";
constexpr const char* UnknownDirectiveDefault = "Előfeldolgozó hiba: Ismeretlen parancs: $";
constexpr const char* IncludeRingText = "Előfeldolgozó hiba: Az INCLUDE file önmagát tölti be: $";
constexpr const char* IncludeDepthText = "Előfeldolgozó hiba: Túl sok egymásba ágyazott INCLUDE: $";
constexpr const char* ExpandedTooLargeText = "Előfeldolgozó hiba: A kifejtett forrás túl nagy: $";

// Windows-1250 codes 80H to FFH as Unicode code points (0: unused code).
constexpr std::array<uint16_t, 128> CodePage1250 = {
    0x20ac, 0x0,    0x201a, 0x0,    0x201e, 0x2026, 0x2020, 0x2021, 0x0,    0x2030, 0x160,  0x2039, 0x15a,
    0x164,  0x17d,  0x179,  0x0,    0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x0,    0x2122,
    0x161,  0x203a, 0x15b,  0x165,  0x17e,  0x17a,  0xa0,   0x2c7,  0x2d8,  0x141,  0xa4,   0x104,  0xa6,
    0xa7,   0xa8,   0xa9,   0x15e,  0xab,   0xac,   0xad,   0xae,   0x17b,  0xb0,   0xb1,   0x2db,  0x142,
    0xb4,   0xb5,   0xb6,   0xb7,   0xb8,   0x105,  0x15f,  0xbb,   0x13d,  0x2dd,  0x13e,  0x17c,  0x154,
    0xc1,   0xc2,   0x102,  0xc4,   0x139,  0x106,  0xc7,   0x10c,  0xc9,   0x118,  0xcb,   0x11a,  0xcd,
    0xce,   0x10e,  0x110,  0x143,  0x147,  0xd3,   0xd4,   0x150,  0xd6,   0xd7,   0x158,  0x16e,  0xda,
    0x170,  0xdc,   0xdd,   0x162,  0xdf,  0x155,  0xe1,   0xe2,   0x103,  0xe4,   0x13a,  0x107,  0xe7,
    0x10d,  0xe9,   0x119,  0xeb,   0x11b,  0xed,   0xee,   0x10f,  0x111,  0x144,  0x148,  0xf3,   0xf4,
    0x151,  0xf6,   0xf7,   0x159,  0x16f,  0xfa,   0x171,  0xfc,   0xfd,   0x163,  0x2d9};

// Whether text is valid UTF-8 (checked loosely: lead and continuation bytes).
bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || (extra == 1 && c < 0xC2) || i + static_cast<size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) != 0x80) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// Source text as UTF-8: valid UTF-8 stays as it is; anything else is text in
// the program's 8-bit code page (files written by the original system), and
// a code that the code page leaves unused becomes U+FFFD.
std::string SourceText(std::string_view raw) {
    if (IsUtf8(raw)) return std::string(raw);
    std::string out;
    out.reserve(raw.size() + raw.size() / 8);
    for (char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        const uint32_t cp = c < 0x80 ? c : CodePage1250[c - 0x80] != 0 ? CodePage1250[c - 0x80] : 0xFFFD;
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
    return out;
}

// CR LF, a lone LF and a lone CR all become CR LF.
std::string NormaliseLineEnds(std::string_view text) {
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
        out += "\r\n";
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return out;
}

std::string Message(const std::string& shared, const char* fallback, const std::string& value) {
    return ReplaceDollar(shared.empty() ? std::string(fallback) : shared, value);
}

}  // namespace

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
    for (size_t k = 0; k < CodePage1250.size(); ++k)
        if (CodePage1250[k] == cp) return static_cast<int>(0x80 + k);
    return -1;
}

// ---- Include preprocessing ---------------------------------------------------

bool Assembly::PreprocessIncludes(const std::string& text) {
    struct Frame {
        std::string Text;
        size_t Pos = 0;
        std::string Folder;
        std::string Identity;
    };
    const auto& shared = LocalisedTexts();
    auto fail = [&](const std::string& message) {
        Show(message);
        WindowText = message;
        return false;
    };

    std::string folder;
    const std::string& sourcePath = hooks_.SourcePath;
    if (const auto slash = sourcePath.find_last_of('/'); slash != std::string::npos) folder = sourcePath.substr(0, slash);
    std::vector<Frame> stack;
    stack.push_back(Frame{NormaliseLineEnds(SourceText(text)) + "\r\n", 0, folder, sourcePath});
    std::string out;
    size_t expanded = stack.back().Text.size();

    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.Pos >= f.Text.size()) {
            stack.pop_back();
            continue;
        }
        // An include line is a "#" right after a line feed; the first line of
        // the window's text is never one.
        const bool here = f.Text[f.Pos] == '#' && !out.empty() && out.back() == '\n';
        if (!here) {
            const size_t lf = f.Text.find("\n#", f.Pos);
            const size_t end = lf == std::string::npos ? f.Text.size() : lf + 1;
            out.append(f.Text, f.Pos, end - f.Pos);
            f.Pos = end;
            continue;
        }
        const std::string& t = f.Text;
        size_t p = f.Pos + 1;
        const size_t wordStart = p;
        while (p < t.size() && t[p] != ' ' && t[p] != '\t' && t[p] != '\n') ++p;
        const std::string word = Upper(std::string_view(t).substr(wordStart, p - wordStart));
        if (word != "INCLUDE") {
            std::string shown = word;
            if (!shown.empty() && shown.back() == '\r') shown.pop_back();
            return fail(Message(shared.UnknownDirectiveText, UnknownDirectiveDefault, shown));
        }
        while (p < t.size() && (t[p] == ' ' || t[p] == '\t')) ++p;
        const size_t pathStart = p;
        while (p < t.size() && t[p] != ' ' && t[p] != '\t' && t[p] != '\r' && t[p] != '\n') ++p;
        const std::string path = t.substr(pathStart, p - pathStart);
        // The include line is replaced through the character that ends the path.
        size_t after = p;
        if (after < t.size()) after += (t[after] == '\r' && after + 1 < t.size()) ? 2 : 1;

        std::optional<IncludeFile> file;
        if (!path.empty() && hooks_.ReadInclude) file = hooks_.ReadInclude(path, f.Folder);
        if (!file) return fail(Message(shared.IncludeNotFoundText, IncludeNotFoundDefault, Upper(path)));
        for (const Frame& open : stack)
            if (!open.Identity.empty() && open.Identity == file->Identity)
                return fail(Message("", IncludeRingText, Upper(path)));
        if (stack.size() > MaxIncludeDepth) return fail(Message("", IncludeDepthText, Upper(path)));
        expanded += file->Text.size();
        if (expanded > MaxExpandedSize) return fail(Message("", ExpandedTooLargeText, Upper(path)));

        f.Pos = after;
        std::string body = NormaliseLineEnds(SourceText(file->Text));
        // An included file always ends its last line, so that it does not run
        // into the line after the include line.
        if (!body.empty() && body.back() != '\n') body += "\r\n";
        stack.push_back(Frame{std::move(body), 0, file->Folder, file->Identity});
    }
    PreprocessedSource = std::move(out);
    return true;
}

// ---- Lexer -------------------------------------------------------------------

void Assembly::SetProgress(int percent) {
    if (percent == progress_) return;
    progress_ = percent;
    if (hooks_.Progress) hooks_.Progress(percent);
}

void Assembly::UpdateProgress() {
    const double share = static_cast<double>(lexer_.Position + 1) / static_cast<double>(lexer_.Length) * 100.0;
    const int percent = static_cast<int>(std::nearbyint(share));  // halves to even
    SetProgress(percent > 100 ? 100 : percent);
}

std::string Assembly::NextToken(LexerMode mode) {
    if (mode == LexerMode::Reset) {
        lexer_.Source = PreprocessedSource;
        lexer_.Length = lexer_.Source.empty() ? 1 : lexer_.Source.size();
        lexer_.Position = 0;
        lexer_.Current = Token{};
        lexer_.Pushed.reset();
        SetProgress(0);
        return "";
    }
    if (mode == LexerMode::Push) {
        lexer_.Pushed = lexer_.Current;
        UpdateProgress();
        return "";
    }
    if (mode == LexerMode::RawLine) {
        const std::string& s = lexer_.Source;
        size_t end = s.find('\r', lexer_.Position);
        if (end == std::string::npos) end = s.size();
        std::string line = s.substr(lexer_.Position, end - lexer_.Position);
        lexer_.Position = end < s.size() ? end + 2 : s.size();
        if (lexer_.Position > s.size()) lexer_.Position = s.size();
        UpdateProgress();
        return line;
    }
    return "";
}

Token Assembly::NextToken() {
    using Kind = Token::Kind;
    ExpressionSeen = false;
    LexerState& lx = lexer_;
    if (lx.Pushed) {
        lx.Current = std::move(*lx.Pushed);
        lx.Pushed.reset();
        UpdateProgress();
        return lx.Current;
    }
    const std::string& s = lx.Source;
    size_t& pos = lx.Position;
    if (pos < s.size() && s[pos] == '\r') {
        lx.Current = Token{Kind::LineEnd, ""};
        pos = std::min(pos + 2, s.size());
    } else if (pos >= s.size()) {
        lx.Current = Token{Kind::End, ""};
    } else {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == ',')) ++pos;
        if (pos >= s.size()) return lx.Current = Token{Kind::End, ""};
        if (s[pos] == '\r') {
            pos = std::min(pos + 2, s.size());
            return lx.Current = Token{Kind::LineEnd, ""};
        }
        if (s[pos] == ';') return lx.Current = Token{Kind::Comment, ";"};
        // A word or a string. A "#" that begins a token is read as a word of
        // its own, so that the passes consume and report it like any other.
        size_t end = pos + 1;
        const bool quoted = s[pos] == '"';
        if (quoted) {
            // A string may run across lines, but must close before the end.
            while (end < s.size() && s[end] != '"') ++end;
            if (end < s.size()) ++end;
            else if (statement_.LineStatus == ' ') statement_.LineStatus = 'O';
        } else {
            while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != '\r' && s[end] != ',' &&
                   s[end] != ';')
                ++end;
        }
        std::string word = s.substr(pos, end - pos);
        const std::string upper = Upper(word);
        if (upper == "END") {
            lx.Current = Token{Kind::End, ""};  // not consumed: every later read ends here too
        } else {
            if (!quoted) {
                const auto hasOperator = [&](size_t from) {
                    return word.find_first_of("+-/*", from) != std::string::npos;
                };
                bool expression;
                if (word[0] != '+' && word[0] != '-') {
                    const std::string head = upper.substr(0, 4);
                    expression = hasOperator(0) && head != "(IX+" && head != "(IY+" && head != "(IX-" && head != "(IY-";
                } else {
                    expression = hasOperator(1) || (word.size() > 1 && static_cast<unsigned char>(upper[1]) >= 'A');
                }
                if (expression) {
                    ExpressionSeen = true;
                    ExpressionText = upper;
                    word = EvaluateExpression(word);
                }
            }
            lx.Current = Token{Kind::Word, std::move(word)};
            pos = end;
        }
    }
    UpdateProgress();
    return lx.Current;
}

}  // namespace tessera
