/*
 * Shows a long text and lets the user select in it, with no editing by keys of its own. Everything
 * rests on offsets into text_: Rebuild notes where each line starts, LineOf, LineEnd and ColumnX
 * turn offsets into lines and pixels, and PositionAt goes back from a mouse point. The selection
 * runs between anchor_, its fixed end, and caret_, its moving end. Keys and mouse go through
 * MoveCaret and program calls through Select, which both scroll, repaint and emit
 * selectionChanged. A change of the line breaks has to pass through Rebuild before the line starts
 * are used again.
 */
#include "platform/listing_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/key_press_character.h"

namespace tessera::platform {

namespace {
constexpr int LeftMargin = 2;
}

ListingBox::ListingBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    UpdateScrollBars();
}

void ListingBox::SetText(const QString& text) {
    text_ = text;
    Rebuild();
    anchor_ = caret_ = 0;
    wantedColumn_ = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit selectionChanged();
}

void ListingBox::Rebuild() {
    // An empty text still has one line, starting at 0. For ab, CR, LF, cd the starts are 0 and 4,
    // and longestLine_ is 3, as the CR counts here though LineEnd leaves it out.
    lineStarts_.assign(1, 0);
    longestLine_ = 0;
    const QChar* data = text_.constData();
    const int size = static_cast<int>(text_.size());
    int lineStart = 0;
    for (int i = 0; i < size; ++i) {
        if (data[i] == QLatin1Char('\n')) {
            longestLine_ = std::max(longestLine_, i - lineStart);
            lineStart = i + 1;
            lineStarts_.push_back(lineStart);
        }
    }
    longestLine_ = std::max(longestLine_, size - lineStart);
    UpdateScrollBars();
}

int ListingBox::LineOf(int position) const {
    const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    return static_cast<int>(it - lineStarts_.begin()) - 1;
}

int ListingBox::LineEnd(int line) const {
    if (line + 1 >= LineCount()) return static_cast<int>(text_.size());
    int end = LineStart(line + 1) - 1;  // the LF
    // The first test keeps an empty line from looking at the character before it. A CR that ends
    // the whole text without an LF stays part of its line.
    if (end > LineStart(line) && text_[end - 1] == QLatin1Char('\r')) --end;
    return end;
}

int ListingBox::SelStart() const { return std::min(anchor_, caret_); }
int ListingBox::SelLength() const { return std::abs(caret_ - anchor_); }
QString ListingBox::SelText() const { return text_.mid(SelStart(), SelLength()); }

void ListingBox::Select(int start, int length) {
    const int size = static_cast<int>(text_.size());
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    anchor_ = start;
    caret_ = start + length;
    wantedColumn_ = -1;
    EnsureCaretVisible();
    viewport()->update();
    emit selectionChanged();
}

void ListingBox::SetSelText(const QString& text) {
    const int start = SelStart();
    text_.replace(start, SelLength(), text);
    // The old anchor_ and caret_ may now lie past the end, and Select needs the new line starts,
    // so Rebuild comes first and Select then sets both ends anew.
    Rebuild();
    Select(start + static_cast<int>(text.size()), 0);
}

// A hit is selected and so scrolled into view; without one the selection stays as it was. The
// search does not wrap round.
int ListingBox::Find(const QString& what, int start, bool matchCase) {
    if (what.isEmpty() || start < 0 || start >= text_.size()) return -1;
    const auto hit = text_.indexOf(what, start, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (hit < 0) return -1;
    Select(static_cast<int>(hit), static_cast<int>(what.size()));
    return static_cast<int>(hit);
}

void ListingBox::ReplaceCharacter(int position, QChar c) {
    if (position < 0 || position >= text_.size()) return;
    // Swapping one character leaves all offsets valid, so the lines are worked out again only when
    // an LF is involved.
    const bool lineBreak = text_[position] == QLatin1Char('\n') || c == QLatin1Char('\n');
    text_[position] = c;
    if (lineBreak) Rebuild();
    viewport()->update();
}

int ListingBox::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int ListingBox::FirstVisibleLine() const { return verticalScrollBar()->value(); }

int ListingBox::VisibleLines() const { return std::max(1, viewport()->height() / LineHeight()); }

// Gives an x before scrolling, which callers take off themselves. The clamp puts a caret between
// CR and LF at the line's visible end.
int ListingBox::ColumnX(int line, int column) const {
    const int start = LineStart(line);
    const int length = std::clamp(column, 0, LineEnd(line) - start);
    return LeftMargin + fontMetrics().horizontalAdvance(text_.mid(start, length));
}

void ListingBox::UpdateScrollBars() {
    const int visible = VisibleLines();
    // 100 lines with 20 visible give a range of 0 to 80, so the last line can rest at the bottom.
    verticalScrollBar()->setRange(0, std::max(0, LineCount() - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    const int charWidth = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('X')));
    // The extra charWidth is the room that EnsureCaretVisible keeps beside a caret at the end of
    // the longest line.
    const int width = LeftMargin + longestLine_ * charWidth + charWidth;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
    horizontalScrollBar()->setSingleStep(charWidth);
}

void ListingBox::EnsureCaretVisible() {
    const int line = LineOf(caret_);
    const int first = FirstVisibleLine();
    const int visible = VisibleLines();
    if (line < first)
        verticalScrollBar()->setValue(line);
    else if (line >= first + visible)
        verticalScrollBar()->setValue(line - visible + 1);
    const int x = ColumnX(line, caret_ - LineStart(line));
    const int left = horizontalScrollBar()->value();
    const int margin = fontMetrics().horizontalAdvance(QLatin1Char('X'));
    if (x < left)
        horizontalScrollBar()->setValue(std::max(0, x - margin));
    else if (x + margin > left + viewport()->width())
        horizontalScrollBar()->setValue(x + margin - viewport()->width());
}

// wantedColumn_ is left to the callers: sideways moves and clicks set it to -1 first, while up and
// down moves keep it.
void ListingBox::MoveCaret(int position, bool extend) {
    caret_ = std::clamp(position, 0, static_cast<int>(text_.size()));
    if (!extend) anchor_ = caret_;
    EnsureCaretVisible();
    viewport()->update();
    emit selectionChanged();
}

bool ListingBox::event(QEvent* e) {
    // The window's menu shortcuts always win over the box.
    if (e->type() == QEvent::ShortcutOverride) {
        // Qt asks with this event whether the focused widget wants the key for itself; ignored,
        // the key goes on to the shortcuts.
        e->ignore();
        return false;
    }
    return QAbstractScrollArea::event(e);
}

void ListingBox::keyPressEvent(QKeyEvent* e) {
    if (KeyHandlersDiscard(KeyDown, KeyPress, *e)) {
        e->accept();
        return;
    }
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int line = LineOf(caret_);
    const int column = caret_ - LineStart(line);
    // wantedColumn_ keeps the column where the vertical moves began: from column 20, a line of 5
    // characters stops the caret at 5, and a longer line after it brings back 20. It is set again
    // after MoveCaret because a slot of selectionChanged can call Select, which resets it.
    auto toLine = [&](int target) {
        target = std::clamp(target, 0, LineCount() - 1);
        if (wantedColumn_ < 0) wantedColumn_ = column;
        const int keep = wantedColumn_;
        MoveCaret(std::min(LineStart(target) + keep, LineEnd(target)), extend);
        wantedColumn_ = keep;
    };
    switch (e->key()) {
    case Qt::Key_Up: toLine(line - 1); break;
    case Qt::Key_Down: toLine(line + 1); break;
    case Qt::Key_PageUp:
        // View and caret move by the same page, so the caret keeps its row on the screen except
        // near the ends of the text.
        verticalScrollBar()->setValue(FirstVisibleLine() - VisibleLines());
        toLine(line - VisibleLines());
        break;
    case Qt::Key_PageDown:
        verticalScrollBar()->setValue(FirstVisibleLine() + VisibleLines());
        toLine(line + VisibleLines());
        break;
    case Qt::Key_Home:
        wantedColumn_ = -1;
        MoveCaret(ctrl ? 0 : LineStart(line), extend);
        break;
    case Qt::Key_End:
        wantedColumn_ = -1;
        MoveCaret(ctrl ? static_cast<int>(text_.size()) : LineEnd(line), extend);
        break;
    case Qt::Key_Left:
        wantedColumn_ = -1;
        // From the start of a line one step goes to the end of the text before the line break, so
        // CR and LF are crossed together.
        if (caret_ > LineStart(line))
            MoveCaret(caret_ - 1, extend);
        else if (line > 0)
            MoveCaret(LineEnd(line - 1), extend);
        break;
    case Qt::Key_Right:
        wantedColumn_ = -1;
        if (caret_ < LineEnd(line))
            MoveCaret(caret_ + 1, extend);
        else if (line + 1 < LineCount())
            MoveCaret(LineStart(line + 1), extend);
        break;
    default:
        // Read-only: nothing else is handled here.
        e->ignore();
        return;
    }
    e->accept();
}

int ListingBox::PositionAt(const QPoint& p) const {
    const int line = std::clamp(FirstVisibleLine() + p.y() / LineHeight(), 0, LineCount() - 1);
    const int x = p.x() + horizontalScrollBar()->value();
    const int start = LineStart(line);
    const int end = LineEnd(line);
    const QFontMetrics fm = fontMetrics();
    int left = LeftMargin;
    for (int i = start; i < end; ++i) {
        const int w = fm.horizontalAdvance(text_[i]);
        // From the middle of a character on, the position after it is taken: for one 8 wide at 2,
        // x 5 gives i and x 6 goes on.
        if (x < left + w / 2) return i;
        left += w;
    }
    return end;
}

void ListingBox::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    wantedColumn_ = -1;
    MoveCaret(PositionAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
}

void ListingBox::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    wantedColumn_ = -1;
    MoveCaret(PositionAt(e->position().toPoint()), true);
}

void ListingBox::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void ListingBox::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void ListingBox::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    UpdateScrollBars();
}

void ListingBox::scrollContentsBy(int, int) { viewport()->update(); }

void ListingBox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette pal = palette();
    painter.fillRect(viewport()->rect(), pal.color(QPalette::Active, QPalette::Base));
    const QFontMetrics fm = fontMetrics();
    const int lh = LineHeight();
    const int first = FirstVisibleLine();
    // One more than the whole lines, for the line cut off at the bottom.
    const int last = std::min(LineCount() - 1, first + VisibleLines());
    const int dx = -horizontalScrollBar()->value();
    const int selStart = SelStart();
    const int selEnd = selStart + SelLength();
    // The selection keeps its active colours without focus, so a search
    // hit stays visible while the find dialog has the focus.
    const QColor highlight = pal.color(QPalette::Active, QPalette::Highlight);
    const QColor highlighted = pal.color(QPalette::Active, QPalette::HighlightedText);
    const QColor textColor = pal.color(QPalette::Active, QPalette::Text);
    for (int line = first; line <= last; ++line) {
        const int y = (line - first) * lh;
        const int start = LineStart(line);
        const int end = LineEnd(line);
        const QString lineText = text_.mid(start, end - start);
        const int baseline = y + fm.ascent();
        const int s = std::clamp(selStart, start, end);
        const int t = std::clamp(selEnd, start, end);
        // The selection goes on past this line's end, so a blank's width is highlighted for the
        // break; an empty line inside a selection shows only that. For abc and LF on the first
        // line with 1 to 5 selected, s is 1 and t is 3.
        const bool breakSelected = selStart <= end && selEnd > end;
        painter.setPen(textColor);
        painter.drawText(dx + LeftMargin, baseline, lineText);
        if (t > s || breakSelected) {
            const int x0 = dx + ColumnX(line, s - start);
            const int x1 = dx + ColumnX(line, t - start) + (breakSelected ? fm.horizontalAdvance(QLatin1Char(' ')) : 0);
            // The highlight covers the plain text drawn above, so the selected part has to be
            // drawn again over it.
            painter.fillRect(QRect(x0, y, x1 - x0, lh), highlight);
            painter.setPen(highlighted);
            painter.drawText(x0, baseline, text_.mid(s, t - s));
        }
    }
    if (hasFocus()) {
        const int line = LineOf(caret_);
        if (line >= first && line <= last) {
            const int x = dx + ColumnX(line, caret_ - LineStart(line));
            painter.setPen(textColor);
            painter.drawLine(x, (line - first) * lh, x, (line - first + 1) * lh - 1);
        }
    }
}

}  // namespace tessera::platform
