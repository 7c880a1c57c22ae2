// The include preprocessor and the lexer of the assembler.
#include <array>
#include <cctype>
#include <cmath>

#include "assembler/assembly.h"
#include "assembler/upper_case.h"

namespace tessera {

namespace {

// Guards of the include expansion: nesting deeper than this, or an expanded
// text larger than this, ends the preprocessing with a message.
constexpr size_t MaxIncludeDepth = 16;
constexpr size_t MaxExpandedSize = 8u * 1024u * 1024u;

// The preprocessor's messages; "$" is the file path or the word.
constexpr const char* IncludeNotFoundText = "Előfeldolgozó hiba: Az INCLUDE file nem található: $";
constexpr const char* UnknownDirectiveText = "Előfeldolgozó hiba: Ismeretlen parancs: $";
constexpr const char* IncludeRingText = "Előfeldolgozó hiba: Az INCLUDE file önmagát tölti be: $";
constexpr const char* IncludeDepthText = "Előfeldolgozó hiba: Túl sok egymásba ágyazott INCLUDE: $";
constexpr const char* ExpandedTooLargeText = "Előfeldolgozó hiba: A kifejtett forrás túl nagy: $";

}  // namespace

std::string ReplaceDollar(const std::string& message, const std::string& value) {
    const auto pos = message.find('$');
    if (pos == std::string::npos) return message;
    return message.substr(0, pos) + value + message.substr(pos + 1);
}

// ---- Include preprocessing ---------------------------------------------------

namespace {

// A text being expanded: the window's text or an included file, how far it
// has been copied, the folder its relative includes are looked up in, and
// its identity for the ring test.
struct IncludeFrame {
    std::string Text;
    size_t Pos = 0;
    std::string Folder;
    std::string Identity;
};

// The window's own text, which ends its last line, in the folder of its file.
IncludeFrame WindowFrame(const std::string& text, const std::string& sourcePath) {
    std::string folder;
    if (const auto slash = sourcePath.find_last_of('/'); slash != std::string::npos)
        folder = sourcePath.substr(0, slash);
    return {NormaliseLineEnds(SourceText(text), "\r\n") + "\r\n", 0, std::move(folder), sourcePath};
}

// An included file. It always ends its last line, so that it does not run
// into the line after the include line.
IncludeFrame IncludedFrame(const IncludeFile& file) {
    std::string body = NormaliseLineEnds(SourceText(file.Text), "\r\n");
    if (!body.empty() && body.back() != '\n') body += "\r\n";
    return {std::move(body), 0, file.Folder, file.Identity};
}

// An include line is a "#" right after a line feed; the first line of the
// window's text is never one.
bool AtDirectiveLine(const IncludeFrame& f, const std::string& out) {
    return f.Text[f.Pos] == '#' && !out.empty() && out.back() == '\n';
}

// Copies f up to the next line that begins with "#", or to its end.
void CopyToNextDirective(IncludeFrame& f, std::string& out) {
    const size_t lf = f.Text.find("\n#", f.Pos);
    const size_t end = lf == std::string::npos ? f.Text.size() : lf + 1;
    out.append(f.Text, f.Pos, end - f.Pos);
    f.Pos = end;
}

// A line beginning "#": its word in capitals (with the line's CR when
// nothing follows the word), the path after it, and where the text goes
// on after the character that ends the path.
struct DirectiveLine {
    std::string Word;
    std::string Path;
    size_t After = 0;
};

DirectiveLine ReadDirectiveLine(const std::string& t, size_t pos) {
    DirectiveLine line;
    size_t p = pos + 1;
    const size_t wordStart = p;
    while (p < t.size() && t[p] != ' ' && t[p] != '\t' && t[p] != '\n') ++p;
    line.Word = Upper(std::string_view(t).substr(wordStart, p - wordStart));
    while (p < t.size() && (t[p] == ' ' || t[p] == '\t')) ++p;
    const size_t pathStart = p;
    while (p < t.size() && t[p] != ' ' && t[p] != '\t' && t[p] != '\r' && t[p] != '\n') ++p;
    line.Path = t.substr(pathStart, p - pathStart);
    line.After = p;
    if (line.After < t.size()) line.After += (t[line.After] == '\r' && line.After + 1 < t.size()) ? 2 : 1;
    return line;
}

// The message for a word other than INCLUDE, without the line's CR.
std::string UnknownDirective(std::string word) {
    if (!word.empty() && word.back() == '\r') word.pop_back();
    return ReplaceDollar(UnknownDirectiveText, word);
}

// Why the file that an include line names cannot be expanded there, if it
// cannot: not found, already open, nested too deep, or too large for what
// has been expanded so far.
std::optional<std::string> RefusedInclude(const std::optional<IncludeFile>& file, const std::vector<IncludeFrame>& open,
                                          const std::string& path, size_t expanded) {
    const std::string shown = Upper(path);
    if (!file) return ReplaceDollar(IncludeNotFoundText, shown);
    for (const IncludeFrame& f : open)
        if (!f.Identity.empty() && f.Identity == file->Identity) return ReplaceDollar(IncludeRingText, shown);
    if (open.size() > MaxIncludeDepth) return ReplaceDollar(IncludeDepthText, shown);
    if (file->TooLarge || expanded + file->Text.size() > MaxExpandedSize)
        return ReplaceDollar(ExpandedTooLargeText, shown);
    return std::nullopt;
}

}  // namespace

bool Assembly::PreprocessingFailed(const std::string& message) {
    Show(message);
    WindowText = message;
    ListingLinesStart = WindowText.size();
    return false;
}

bool Assembly::PreprocessIncludes(const std::string& text) {
    std::vector<IncludeFrame> stack{WindowFrame(text, hooks_.SourcePath)};
    std::string out;
    size_t expanded = stack.back().Text.size();
    while (!stack.empty()) {
        IncludeFrame& f = stack.back();
        if (f.Pos >= f.Text.size()) {
            stack.pop_back();
            continue;
        }
        if (!AtDirectiveLine(f, out)) {
            CopyToNextDirective(f, out);
            continue;
        }
        const DirectiveLine line = ReadDirectiveLine(f.Text, f.Pos);
        if (line.Word != "INCLUDE") return PreprocessingFailed(UnknownDirective(line.Word));
        std::optional<IncludeFile> file;
        if (!line.Path.empty() && hooks_.ReadInclude)
            file = hooks_.ReadInclude(line.Path, f.Folder, MaxExpandedSize - expanded);
        if (auto refused = RefusedInclude(file, stack, line.Path, expanded)) return PreprocessingFailed(*refused);
        expanded += file->Text.size();
        // The include line is replaced by the file.
        f.Pos = line.After;
        stack.push_back(IncludedFrame(*file));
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
        const auto wordEnd = [&](size_t from) {
            while (from < s.size() && s[from] != ' ' && s[from] != '\t' && s[from] != '\r' && s[from] != ',' &&
                   s[from] != ';')
                ++from;
            return from;
        };
        bool quoted = s[pos] == '"';
        // A string with more after its closing quote ("A"+1) is one word, read
        // as an expression, in which a string is no number.
        bool runOn = false;
        if (quoted) {
            // A string may run across lines, but must close before the end.
            while (end < s.size() && s[end] != '"') ++end;
            if (end < s.size())
                ++end;
            else if (statement_.LineStatus == ' ')
                statement_.LineStatus = 'O';
            runOn = wordEnd(end) != end;
            if (runOn) {
                end = wordEnd(end);
                quoted = false;
            }
        } else {
            end = wordEnd(end);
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
                if (runOn) {
                    expression = true;
                } else if (word[0] != '+' && word[0] != '-') {
                    const std::string head = upper.substr(0, 4);
                    expression = hasOperator(0) && head != "(IX+" && head != "(IY+" && head != "(IX-" && head != "(IY-";
                } else {
                    // A signed name or group ("-LABEL", "-(5)"); a signed
                    // number alone is left for value.
                    expression = hasOperator(1) ||
                                 (word.size() > 1 && (static_cast<unsigned char>(upper[1]) >= 'A' || word[1] == '('));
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
