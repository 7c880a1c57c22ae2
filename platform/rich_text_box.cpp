/*
 * Searches text by position and carries selections and replacements to a QPlainTextEdit through
 * its text cursor. Find looks in Text() and marks a hit through Select, so a subclass must count
 * positions alike in both.
 */
#include "platform/rich_text_box.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

namespace tessera::platform {

int RichTextBox::Find(const QString& what, int start, bool matchCase) {
    if (what.isEmpty() || start < 0) return -1;
    const QString text = Text();
    if (start >= text.size()) return -1;
    const auto hit = text.indexOf(what, start, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (hit < 0) return -1;
    Select(static_cast<int>(hit), static_cast<int>(what.size()));
    return static_cast<int>(hit);
}

QWidget* PlainTextRichTextBox::Widget() { return edit_; }

QString PlainTextRichTextBox::Text() const { return edit_->toPlainText(); }

int PlainTextRichTextBox::SelStart() const { return edit_->textCursor().selectionStart(); }

int PlainTextRichTextBox::SelLength() const {
    const QTextCursor c = edit_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void PlainTextRichTextBox::Select(int start, int length) {
    QTextCursor c = edit_->textCursor();
    const int size = edit_->document()->characterCount() - 1;  // without the final paragraph mark
    start = std::clamp(start, 0, size);
    // Needs the clamped start: in a text of 10, Select(8, 5) leaves room for 2, and Select(20, 5)
    // becomes an empty selection at 10.
    length = std::clamp(length, 0, size - start);
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the widget's selection moves only here.
    edit_->setTextCursor(c);
}

void PlainTextRichTextBox::SetSelText(const QString& text) {
    QTextCursor c = edit_->textCursor();
    c.insertText(text);
    edit_->setTextCursor(c);
}

}  // namespace tessera::platform
