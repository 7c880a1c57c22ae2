/*
 * Keeps one text in two forms: text_, with the line ends it was given and the positions callers
 * use, and the widget's document, where a line end is one character. Index builds the line table
 * that ties them together, and the position conversions look lines up in it by number, so table
 * and document must hold the same lines. SetText fills both sides; an edit in the widget comes
 * back through textChanged, which rebuilds text_ and the table.
 */
#include "platform/text_box.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "platform/key_press_character.h"

namespace tessera::platform {

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
    // The selection is the caret of the windows that use this box: keep it
    // as visible without the focus as with it.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    setUndoRedoEnabled(false);
    SetText(QString());
    // Edits made through the box itself (typing, paste) keep Text() current.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        QString lf = toPlainText();
        QString crlf;
        crlf.reserve(lf.size() + lf.count(QLatin1Char('\n')));
        for (QChar c : lf) {
            if (c == QLatin1Char('\n')) crlf += QLatin1Char('\r');
            crlf += c;
        }
        // An edit turns each line end into CR LF: after SetText("a\nb"), typing x at the end makes
        // Text() "a\r\nbx", and b moves from position 2 to 3.
        if (crlf != text_) Index(crlf);
    });
}

// For "ab\r\nc" the starts become 0 and 4, the lengths 2 and 1, and the result is "ab\nc". The
// last line is added after the loop, so even an empty text has one line.
QString TextBox::Index(const QString& text) {
    lineStarts_.clear();
    lineLengths_.clear();
    QString plain;
    plain.reserve(text.size());
    int start = 0;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lineStarts_.push_back(start);
        lineLengths_.push_back(i - start);
        plain += QStringView(text).mid(start, i - start);
        plain += QLatin1Char('\n');
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    lineStarts_.push_back(start);
    lineLengths_.push_back(n - start);
    plain += QStringView(text).mid(start);
    text_ = text;
    return plain;
}

void TextBox::SetText(const QString& text) {
    const QString plain = Index(text);

    // One assignment; the horizontal scroll position survives it.
    const int h = horizontalScrollBar()->value();
    {
        // With textChanged let through, its handler would put CR LF in place of a lone CR or LF
        // that Index has just stored.
        const QSignalBlocker block(this);
        setPlainText(plain);
    }
    horizontalScrollBar()->setValue(h);
}

int TextBox::ToDocumentPosition(int position) const {
    position = std::clamp(position, 0, static_cast<int>(text_.size()));
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position);
    const auto line = static_cast<size_t>(std::max<std::ptrdiff_t>(it - lineStarts_.begin() - 1, 0));
    // A position inside a line end stands at the end of its line.
    const int offset = std::min(position - lineStarts_[line], lineLengths_[line]);
    int documentStart = 0;
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(line));
    if (block.isValid()) documentStart = block.position();
    return documentStart + offset;
}

int TextBox::FromDocumentPosition(int documentPosition) const {
    const QTextBlock block = document()->findBlock(documentPosition);
    if (!block.isValid()) return static_cast<int>(text_.size());
    const auto line = static_cast<size_t>(block.blockNumber());
    if (line >= lineStarts_.size()) return static_cast<int>(text_.size());
    return lineStarts_[line] + std::min(documentPosition - block.position(), lineLengths_[line]);
}

int TextBox::SelStart() const { return FromDocumentPosition(textCursor().selectionStart()); }

int TextBox::SelLength() const {
    const QTextCursor c = textCursor();
    // Converting each end by itself counts a selected line break at its length in text_: all of
    // "ab\r\nc" is 4 characters in the document, 5 here.
    return FromDocumentPosition(c.selectionEnd()) - FromDocumentPosition(c.selectionStart());
}

void TextBox::Select(int start, int length) {
    const int size = static_cast<int>(text_.size());
    start = std::clamp(start, 0, size);
    const int end = std::clamp(start + std::max(length, 0), start, size);
    QTextCursor c = textCursor();
    c.setPosition(ToDocumentPosition(start));
    c.setPosition(ToDocumentPosition(end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextBox::SetScrollBars(ScrollBars bars) {
    const bool h = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
    const bool v = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setLineWrapMode(h ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void TextBox::SetLocked(bool locked) {
    setReadOnly(locked);
    // Must follow setReadOnly, which sets interaction flags of its own; setReadOnly(false) brings
    // the editing flags back.
    if (locked) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

bool TextBox::event(QEvent* e) {
    // The box would claim Ctrl+Z, Ctrl+A, Ctrl+C... as its own shortcuts
    // and starve the window's menu items of them.
    if (e->type() == QEvent::ShortcutOverride) {
        e->ignore();
        return false;
    }
    return QPlainTextEdit::event(e);
}

void TextBox::keyPressEvent(QKeyEvent* e) {
    if (KeyHandlersDiscard(KeyDown, KeyPress, *e)) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextBox::mouseReleaseEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseReleaseEvent(e);
    emit Click();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseDoubleClickEvent(e);
    // Qt sends this event in place of the second press, so a double click emits Click, DblClick,
    // then Click again on the last release.
    emit DblClick();
}

}  // namespace tessera::platform
