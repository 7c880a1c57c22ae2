/*
 * Turns a stream of bytes into a character screen. PortValue runs a three-state machine that
 * carries over between calls, so an escape sequence may arrive in pieces; plain bytes go through
 * Put, which moves the cursor and scrolls by way of NextRow. Between bytes the cursor stays inside
 * the grid, which lets Put index without a check.
 */
#include "devices/terminal.h"

#include <algorithm>

namespace tessera {

TerminalModel::TerminalModel() : DelayedPeripheral(PeripheralKind::Screen) {
    rows_.fill(std::string(Columns, ' '));
}

void TerminalModel::Feed(const std::string& bytes) {
    for (unsigned char c : bytes) PortValue(c);
}

void TerminalModel::PortValue(int value) {
    value &= 0xFF;
    switch (state_) {
    case State::Normal:
        if (value == 27) {
            state_ = State::Escape;
        } else if (value == 10) {
            x_ = 0;
        } else if (value == 13) {
            NextRow();
        } else {
            Put(value);
        }
        break;
    case State::Escape:
        if (value == '[') {
            state_ = State::Sequence;
            paramIndex_ = 0;
            params_.fill(0);
        } else {
            EndSequence();
        }
        break;
    case State::Sequence:
        if (value >= '0' && value <= '9') {
            if (paramIndex_ < static_cast<int>(params_.size())) {
                int& p = params_[static_cast<size_t>(paramIndex_)];
                // Capping at each digit also keeps the product small: at most 32767 * 10 + 9.
                p = std::min(32767, p * 10 + (value - '0'));
            }
        } else if (value == ';') {
            // The index stops at 3, one past the last parameter, where further digits are dropped.
            if (paramIndex_ < static_cast<int>(params_.size())) ++paramIndex_;
        } else {
            if (value == 'm') {
                // Column first, both counted from 0: 10;5 gives x 10, y 5. Any other final byte
                // ends the sequence without effect.
                x_ = std::clamp(params_[0], 0, Columns - 1);
                y_ = std::clamp(params_[1], 0, Rows - 1);
            }
            EndSequence();
        }
        break;
    }
    Redraw();
}

void TerminalModel::EndSequence() {
    state_ = State::Normal;
    paramIndex_ = 0;
    params_.fill(0);
}

void TerminalModel::Put(int value) {
    rows_[static_cast<size_t>(y_)][static_cast<size_t>(x_)] = static_cast<char>(value);
    // Wraps as soon as column 79 is filled, so a full bottom row scrolls at once.
    if (++x_ >= Columns) {
        x_ = 0;
        NextRow();
    }
}

void TerminalModel::NextRow() {
    if (++y_ >= Rows) {
        y_ = Rows - 1;
        Scroll();
    }
}

void TerminalModel::Scroll() {
    // The old top row ends up last and is then blanked.
    std::rotate(rows_.begin(), rows_.begin() + 1, rows_.end());
    rows_.back().assign(Columns, ' ');
    ++scrolls_;
}

std::string TerminalModel::Text() const {
    std::string text;
    for (int y = 0; y < Rows; ++y) {
        if (y) text += '\n';
        text += rows_[static_cast<size_t>(y)];
    }
    return text;
}

}  // namespace tessera
