#pragma once
// The memory window's page: the hex-dump lines of the visible part of RAM,
// the caret on them, the navigation keys, typing hex digits over the bytes
// with a one-digit undo, and breakpoint toggling on the byte under the caret.
//
// Everything here is plain C++ over the Machine; the window shows Text() in
// its text area, Caret() as a one-character selection and Start() on its
// scroll bar, and hands its keys, characters and clicks to this class.
//
// Positions in the page text count the CR LF between lines as two
// characters, so a line takes LineLength() = 55 characters (71 with the
// ASCII display), its CR LF included. Columns within a line:
//   0-3   the line's address, 4 hex digits
//   4+3k  the breakpoint marker of byte k ("*" or " ")
//   5+3k  the high digit of byte k, 6+3k its low digit (k = 0..15)
//   52    a blank; 53-68 the ASCII characters when the display is on.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "machine/machine.h"

namespace tessera {

inline constexpr int32_t BytesPerMemoryLine = 16;
inline constexpr int32_t MemoryLineCount = 4096;
inline constexpr int32_t PlainLineLength = 55;
inline constexpr int32_t AsciiLineLength = 71;
inline constexpr int32_t FirstDigitColumn = 5;
inline constexpr int32_t LastDigitColumn = 51;

// The text of line n (0..4095) without its line end: 53 characters, or 69
// with the ASCII display.
std::string MemoryViewerLine(const Ram& ram, const BreakPointList& breakPoints, int32_t line, bool ascii);

// The page from line start on, pageLines lines joined by CR LF with none
// after the last; lines beyond 4095 are left out, an empty page is "".
std::string MemoryPageText(const Ram& ram, const BreakPointList& breakPoints, int32_t start, int32_t pageLines,
                           bool ascii);

// Which digit of a byte stands at a column of the page.
enum class DigitKind { None, High, Low };
DigitKind DigitAtColumn(int32_t column);

// The address of the byte under caret position p: BytesPerMemoryLine ×
// (start + line) plus the byte's index on the line, with line = p / L
// (rounded down) and c = p % L.
int32_t CaretAddress(int32_t start, int32_t p, int32_t lineLength);

// The scroll bar's settings for a page of pageLines lines. The maximum is
// 4096 − pageLines, kept within 0..4095 so that the top line is always a
// line of memory, also for a text area too low to hold one line.
struct ScrollSettings {
    int32_t minimum;
    int32_t maximum;
    int32_t smallChange;
    int32_t largeChange;
};
ScrollSettings StartScrollSettings(int32_t pageLines);

// The label under the scroll bar: the high byte of the top line's address.
std::string StartLabelText(int32_t value);

// Lines on the page for a text area of the given height: the whole lines
// that fit, less two (both heights in twips).
int16_t PageLinesFor(int32_t textAreaHeight, int32_t lineHeight);

enum class NavigationKey { Left, Right, Up, Down, PageUp, PageDown, Home, End };

// The last typed digit, which Undo takes back.
struct UndoRecord {
    enum class Nibble { NotApplicable, High, Low };
    int32_t UndoAddress = 0;
    int16_t UndoValue = 0;
    Nibble UndoNibble = Nibble::NotApplicable;

    bool CanUndo() const { return UndoNibble != Nibble::NotApplicable; }
    void Clear() { UndoNibble = Nibble::NotApplicable; }
};

class MemoryPage {
public:
    explicit MemoryPage(Machine& machine) : machine_(machine) {}

    // The state of a freshly loaded window: line 0 on top, ASCII display
    // off, nothing to undo, the caret at 0 and an empty page (no lines yet).
    void Reset();

    // RedrawMemoryEditor: rebuilds the text from RAM and the breakpoints;
    // the caret keeps its position.
    void Redraw();

    // The resize: the number of lines and with it the scroll bar's range.
    // A value above the new maximum is lowered to it. Redraws, then puts
    // the caret on the first digit of the top line.
    void SetPageLines(int16_t pageLines);

    // A change of the scroll bar's value (kept within its range): redraws
    // with the caret at the same position, which now marks another address.
    void SetStart(int32_t value);

    void SetAsciiDisplay(bool on);

    // The caret placed by a click: moved off the address, the markers and
    // the ASCII part onto the nearest digit of the same line.
    void Click(int32_t p);
    void SetCaret(int32_t p);

    // A navigation key. Between a change of the top line and the move of
    // the caret the window lets pending events run (the between hook).
    void PressKey(NavigationKey key, const std::function<void()>& between = {});

    // A typed character. A hex digit (either case) over a digit of the page
    // replaces that nibble in RAM, records it for Undo, redraws, moves on as
    // Right does and tells the machine's listeners of the write. Returns
    // whether RAM changed.
    bool TypeCharacter(char32_t ch);

    // Takes back the last typed digit: the byte as it was, the page redrawn
    // with the caret on the restored digit when it is on the page, and the
    // write told to the machine's listeners. False when there was nothing to
    // undo.
    bool Undo();

    // Sets or clears the breakpoint of the byte under the caret (told to the
    // machine's listeners) and rewrites its marker. Returns whether the byte is now a breakpoint; nothing
    // happens (nullopt) when the caret is not on a byte of the page.
    std::optional<bool> ToggleBreakpoint();

    // The byte under the caret, when the caret rests on one of its digits.
    std::optional<int32_t> ByteUnderCaret() const;
    int32_t CaretAddress() const { return tessera::CaretAddress(start_, caret_, LineLength()); }

    // Zero and Load empty the undo record so that an Undo never plants an
    // old byte into a new image.
    void ClearUndo() { undo_.Clear(); }

    int32_t Start() const { return start_; }
    int16_t PageLines() const { return pageLines_; }
    bool AsciiDisplay() const { return ascii_; }
    int32_t LineLength() const { return ascii_ ? AsciiLineLength : PlainLineLength; }
    const std::string& Text() const { return text_; }
    int32_t Caret() const { return caret_; }
    ScrollSettings Scroll() const { return scroll_; }
    const UndoRecord& Undoable() const { return undo_; }

private:
    // The caret's position and, when the page moved, the new top line.
    struct Move {
        std::optional<int32_t> value;
        int32_t caret;
    };
    Move KeyMove(NavigationKey key) const;
    bool CaretOnPage() const;
    int32_t ClampStart(int32_t value) const;

    Machine& machine_;
    int32_t start_ = 0;
    int16_t pageLines_ = 0;
    bool ascii_ = false;
    int32_t caret_ = 0;
    std::string text_;
    ScrollSettings scroll_ = StartScrollSettings(0);
    UndoRecord undo_;
};

}  // namespace tessera
