/*
 * Turns a stretch of RAM into fixed-width text and maps character offsets in that text back to
 * addresses, so that the caret offset and the top line together identify a byte and its nibble.
 * The free functions hold the layout arithmetic; MemoryPage holds the top line, line count,
 * format, caret, scroll range and a single undo record. A typed digit or an undo writes RAM first,
 * then rebuilds the text through Redraw, and tells the machine last.
 */
#include "frame/memory_page.h"

#include <algorithm>

#include "number_text/hex.h"

namespace tessera {

namespace {

// Division that rounds toward minus infinity, as the page arithmetic needs.
int32_t FloorDiv(int32_t n, int32_t d) {
    // C++ division truncates toward zero, so an inexact quotient of operands with opposite signs
    // is lowered by one: -1 / 55 gives 0, corrected to -1.
    const int32_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

int32_t FloorMod(int32_t n, int32_t d) { return n - FloorDiv(n, d) * d; }

void AppendLine(std::string& out, const Ram& ram, const BreakPointList& breakPoints, int32_t line, bool ascii) {
    const int32_t base = line * BytesPerMemoryLine;
    AppendHex(out, static_cast<uint32_t>(base), 4);
    char chars[BytesPerMemoryLine];
    for (int k = 0; k < BytesPerMemoryLine; ++k) {
        const int32_t address = base + k;
        const int byte = ram.Read(address);
        // A marker or a blank takes one character either way, so breakpoints do not shift the
        // columns.
        out += breakPoints.CheckBreakPoint(address, 1) ? '*' : ' ';
        AppendHex(out, static_cast<uint32_t>(byte), 2);
        // Unprintable bytes become dots, so a CR or LF in RAM cannot split the line.
        chars[k] = (byte >= 32 && byte <= 126) ? static_cast<char>(byte) : '.';
    }
    out += ' ';
    // The array has no terminating null, hence the explicit length.
    if (ascii) out.append(chars, sizeof chars);
}

}  // namespace

std::string MemoryViewerLine(const Ram& ram, const BreakPointList& breakPoints, int32_t line, bool ascii) {
    std::string text;
    AppendLine(text, ram, breakPoints, line, ascii);
    return text;
}

std::string MemoryPageText(const Ram& ram, const BreakPointList& breakPoints, int32_t start, int32_t pageLines,
                           bool ascii) {
    const int32_t first = std::max(start, 0);
    const int32_t last = std::min(start + pageLines - 1, MemoryLineCount - 1);
    std::string text;
    // Must come before reserve: a negative line count cast to size_t would become a huge request.
    if (last < first) return text;
    text.reserve(static_cast<size_t>(last - first + 1) *
                 static_cast<size_t>(ascii ? AsciiLineLength : PlainLineLength));
    for (int32_t n = first; n <= last; ++n) {
        if (n != first) text += "\r\n";
        AppendLine(text, ram, breakPoints, n, ascii);
    }
    return text;
}

DigitKind DigitAtColumn(int32_t column) {
    if (column < FirstDigitColumn || column > LastDigitColumn) return DigitKind::None;
    // Column 5 gives 0 (high), 6 gives 1 (low) and 7 gives 2, the marker of the next byte.
    switch ((column - FirstDigitColumn) % 3) {
    case 0: return DigitKind::High;
    case 1: return DigitKind::Low;
    default: return DigitKind::None;
    }
}

int32_t CaretAddress(int32_t start, int32_t p, int32_t lineLength) {
    const int32_t line = FloorDiv(p, lineLength);
    const int32_t column = FloorMod(p, lineLength);
    // With start 2, p 63 and length 55, line is 1 and column 8, so the address is 16 * 3 + 1 = 49.
    return BytesPerMemoryLine * (start + line) + FloorDiv(column - FirstDigitColumn, 3);
}

ScrollSettings StartScrollSettings(int32_t pageLines) {
    // 40 lines give a maximum of 4056; -2 lines would give 4098 and are held to 4095.
    const int32_t maximum = std::clamp(MemoryLineCount - pageLines, 0, MemoryLineCount - 1);
    return {0, maximum, 1, std::max(pageLines - 1, 1)};
}

std::string StartLabelText(int32_t value) {
    const int32_t v = std::clamp(value, 0, MemoryLineCount - 1);
    return Hex2(static_cast<uint32_t>(v >> 4));
}

int16_t PageLinesFor(int32_t textAreaHeight, int32_t lineHeight) {
    // Guards the division below; the clamp there keeps the result within int16_t.
    if (lineHeight <= 0) return 0;
    return static_cast<int16_t>(std::clamp(textAreaHeight / lineHeight - 2, -2, 32767));
}

void MemoryPage::Reset() {
    start_ = 0;
    pageLines_ = 0;
    ascii_ = false;
    caret_ = 0;
    scroll_ = StartScrollSettings(0);
    undo_.Clear();
    // With no lines the text is empty, so CaretOnPage refuses the caret until SetPageLines runs.
    Redraw();
}

void MemoryPage::Redraw() {
    const int32_t first = std::min(start_, MemoryLineCount - pageLines_);
    const int32_t last = std::min(start_ + pageLines_ - 1, MemoryLineCount - 1);
    text_ = MemoryPageText(machine_.RAM, machine_.BreakPoints, first, last - first + 1, ascii_);
}

int32_t MemoryPage::ClampStart(int32_t value) const { return std::clamp(value, scroll_.minimum, scroll_.maximum); }

void MemoryPage::SetPageLines(int16_t pageLines) {
    pageLines_ = pageLines;
    scroll_ = StartScrollSettings(pageLines);
    // Needs the new scroll_: a top line of 4090 drops to 4056 when the page has 40 lines.
    start_ = ClampStart(start_);
    Redraw();
    caret_ = FirstDigitColumn;
}

void MemoryPage::SetStart(int32_t value) {
    start_ = ClampStart(value);
    Redraw();
}

void MemoryPage::SetAsciiDisplay(bool on) {
    // Every caret computation divides by the line length of the display, so
    // the page takes the new format at once, whether or not the window can
    // change its width (it cannot while maximized).
    ascii_ = on;
    Redraw();
    caret_ = FirstDigitColumn;
}

// Only the lower bound is enforced here; CaretOnPage checks the upper one before the text is
// indexed.
void MemoryPage::SetCaret(int32_t p) { caret_ = std::max(p, 0); }

void MemoryPage::Click(int32_t p) {
    const int32_t L = LineLength();
    p = std::max(p, 0);
    const int32_t lineStart = p - p % L;
    const int32_t c = p % L;
    if (c < FirstDigitColumn)
        caret_ = lineStart + FirstDigitColumn;
    else if (c > LastDigitColumn)
        caret_ = lineStart + LastDigitColumn;
    else if (DigitAtColumn(c) == DigitKind::None)
        caret_ = p - 1;  // a marker: onto the low digit of the byte before
    else
        caret_ = p;
}

// Only computes the move, for PressKey to apply. An empty value means that the top line stays.
MemoryPage::Move MemoryPage::KeyMove(NavigationKey key) const {
    const int32_t L = LineLength();
    const int32_t P = pageLines_;
    const int32_t p = caret_;
    const int32_t v = start_;
    const int32_t c = p % L;
    const int32_t lastLine = L * (P - 1);
    switch (key) {
    case NavigationKey::Left:
        if (p <= FirstDigitColumn) {
            if (v > scroll_.minimum) return {v - 1, LastDigitColumn};
            return {std::nullopt, p};
        }
        // From the first digit of a line to the last digit of the line above: 60 - 55 + 46 = 51.
        if (c == FirstDigitColumn) return {std::nullopt, p - L + (LastDigitColumn - FirstDigitColumn)};
        if (DigitAtColumn(c) == DigitKind::High) return {std::nullopt, p - 2};
        return {std::nullopt, p - 1};
    case NavigationKey::Right:
        if (p >= lastLine + LastDigitColumn) {
            // The page scrolls by one line and the caret goes to the first digit of its bottom
            // line; max covers a page without lines, where lastLine is negative.
            if (v < scroll_.maximum) return {v + 1, std::max(lastLine + FirstDigitColumn, 0)};
            return {std::nullopt, p};
        }
        if (DigitAtColumn(c) == DigitKind::High) return {std::nullopt, p + 1};
        if (c == LastDigitColumn) return {std::nullopt, p + L - (LastDigitColumn - FirstDigitColumn)};
        return {std::nullopt, p + 2};
    case NavigationKey::Up:
        // A digit on the top line is at most at 51, below L, so only lower lines pass this test.
        if (p > L) return {std::nullopt, p - L};
        if (v > scroll_.minimum) return {v - 1, p};
        return {std::nullopt, p};
    case NavigationKey::Down:
        if (p < lastLine) return {std::nullopt, p + L};
        if (v < scroll_.maximum) return {v + 1, p};
        return {std::nullopt, p};
    // Paging moves P - 1 lines, keeping one line in view: from 100 with 40 lines, up goes to 61
    // and down to 139.
    case NavigationKey::PageUp: return {std::max(v - P + 1, scroll_.minimum), p};
    case NavigationKey::PageDown: return {std::min(v + P - 1, scroll_.maximum), p};
    case NavigationKey::Home: return {0, FirstDigitColumn};
    // Lands on the high digit of the last byte, column 50, whereas Left across a line stops on the
    // low digit, 51.
    case NavigationKey::End: return {ClampStart(MemoryLineCount - P), std::max(lastLine + LastDigitColumn - 1, 0)};
    }
    return {std::nullopt, p};
}

void MemoryPage::PressKey(NavigationKey key, const std::function<void()>& between) {
    const Move move = KeyMove(key);
    // At either end of memory the top line stays the same, so neither the redraw nor the hook
    // runs.
    if (move.value && ClampStart(*move.value) != start_) {
        SetStart(*move.value);
        if (between) between();
    }
    // The target was computed before the hook ran, so it replaces any caret the hook has set.
    caret_ = move.caret;
}

bool MemoryPage::CaretOnPage() const {
    // Keeps callers' indexing of text_ in range and rejects each position on an empty page.
    if (caret_ < 0 || caret_ >= static_cast<int32_t>(text_.size())) return false;
    return DigitAtColumn(caret_ % LineLength()) != DigitKind::None;
}

std::optional<int32_t> MemoryPage::ByteUnderCaret() const {
    if (!CaretOnPage()) return std::nullopt;
    return CaretAddress();
}

bool MemoryPage::TypeCharacter(char32_t ch) {
    const char32_t upper = (ch >= U'a' && ch <= U'f') ? ch - (U'a' - U'A') : ch;
    int nibble = -1;
    if (upper >= U'0' && upper <= U'9') nibble = static_cast<int>(upper - U'0');
    if (upper >= U'A' && upper <= U'F') nibble = static_cast<int>(upper - U'A') + 10;

    bool typed = false;
    if (nibble >= 0 && CaretOnPage()) {
        const DigitKind kind = DigitAtColumn(caret_ % LineLength());
        text_[static_cast<size_t>(caret_)] = static_cast<char>(upper);
        // Taken before PressKey moves the caret and perhaps the top line. Each digit replaces the
        // record: typing A then 5 over 3C makes AC, then A5, and Undo returns to AC.
        undo_.UndoAddress = CaretAddress();
        undo_.UndoValue = static_cast<int16_t>(machine_.RAM.Read(undo_.UndoAddress));
        int32_t address = undo_.UndoAddress;
        if (kind == DigitKind::High) {
            undo_.UndoNibble = UndoRecord::Nibble::High;
            // Replaces the high nibble only: A over 3C gives 10 * 16 + 12 = AC.
            machine_.RAM.Write(address, nibble * 16 + (undo_.UndoValue & 0x0F));
        } else {
            undo_.UndoNibble = UndoRecord::Nibble::Low;
            machine_.RAM.Write(address, (undo_.UndoValue & 0xF0) + nibble);
        }
        Redraw();
        PressKey(NavigationKey::Right);
        // Told last, when RAM, text and caret already agree.
        machine_.Wrote(address, address, Origin::MemoryWindow);
        typed = true;
    }
    return typed;
}

bool MemoryPage::Undo() {
    if (!undo_.CanUndo()) return false;
    const int32_t address = undo_.UndoAddress;
    const int32_t first = BytesPerMemoryLine * start_;
    // An address off the page leaves the caret alone; the page does not scroll to it.
    if (first <= address && address <= BytesPerMemoryLine * (start_ + pageLines_) - 1) {
        // With start 2 and address 37, d is 5 and the caret goes to 5 * 3 + 5 = 20, or 21 for a
        // low nibble.
        const int32_t d = address - first;
        caret_ = (d / BytesPerMemoryLine) * LineLength() + (d % BytesPerMemoryLine) * 3 + FirstDigitColumn +
                 (undo_.UndoNibble == UndoRecord::Nibble::Low ? 1 : 0);
    }
    machine_.RAM.Store(address, undo_.UndoValue);
    // Cleared after use, so a second Undo returns false rather than redoing the digit.
    undo_.Clear();
    Redraw();
    machine_.Wrote(address, address, Origin::MemoryWindow);
    return true;
}

std::optional<bool> MemoryPage::ToggleBreakpoint() {
    if (!CaretOnPage()) return std::nullopt;
    const int32_t address = CaretAddress();
    const bool added = machine_.ToggleBreakPoint(address, Origin::MemoryWindow);
    // The marker stands one column before the high digit and two before the low one; both digits
    // of byte 0 lead to column 4.
    const int32_t marker = caret_ - (DigitAtColumn(caret_ % LineLength()) == DigitKind::High ? 1 : 2);
    text_[static_cast<size_t>(marker)] = added ? '*' : ' ';
    return added;
}

}  // namespace tessera
