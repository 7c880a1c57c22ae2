#pragma once
// The terminal screen model ("Képernyő"): 24 rows of 80 cells
// of code-page bytes, a cursor and the one escape sequence ESC [ col ; row m.
// LF returns to column 0 of the same row, CR moves one row down in the same
// column. Every other byte, control codes included,
// takes a cell.
//
// The parameters restart at each sequence and
// saturate at 32767; those beyond the third are ignored; a position outside
// the screen is clamped to it. No input writes outside the 24 x 80 cells.
#include <array>
#include <string>

#include "devices/peripherals.h"

namespace tessera {

class TerminalModel : public DelayedPeripheral {
public:
    static constexpr int Columns = 80;
    static constexpr int Rows = 24;

    TerminalModel();

    void PortValue(int value) override;
    // Feeds every byte of the text.
    void Feed(const std::string& bytes);

    // Row y as its 80 bytes (code page, blanks at load).
    const std::string& RowBytes(int y) const { return rows_[static_cast<size_t>(y)]; }
    int CursorX() const { return x_; }
    int CursorY() const { return y_; }
    // Times the screen scrolled.
    int ScrollCount() const { return scrolls_; }
    // Every row as text, rows joined by '\n', trailing blanks kept.
    std::string Text() const;

private:
    enum class State { Normal, Escape, Sequence };
    void Put(int value);
    void NextRow();
    void Scroll();
    void EndSequence();

    std::array<std::string, Rows> rows_;
    int x_ = 0;
    int y_ = 0;
    State state_ = State::Normal;
    int paramIndex_ = 0;
    std::array<int, 3> params_{};
    int scrolls_ = 0;
};

}  // namespace tessera
