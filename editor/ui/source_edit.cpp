#include "editor/ui/source_edit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <array>

#include "platform/message_box.h"

namespace editor_ui {

namespace {

// How a line ends is held by the character that ends its block, the block
// separator, whose format a block gives out as the charFormat() of the
// block after it. An edit that joins lines removes exactly the separators
// between them, and with them their line ends: the joined line ends with
// the lower line's separator, so it keeps the lower line's line end, and
// Undo puts a removed separator back with its format. The last block has no
// separator; its block format says the line end that a line split from it
// takes. Every block's format says the line end that the line had when it
// was read or made, which it lends once an edit makes it the last line. A
// format that says nothing means CR LF.
enum line_end : int { cr_lf = 0, lf = 1, cr = 2 };
constexpr int line_end_property = QTextFormat::UserProperty;
constexpr std::array<std::string_view, 3> line_end_bytes = {"\r\n", "\n", "\r"};

int end_kind(const QTextFormat& format) {
    const int end = format.intProperty(line_end_property);
    return end >= cr_lf && end <= cr ? end : cr_lf;
}

// The line end of block, or for the last block the one it lends.
int end_kind(const QTextBlock& block) {
    return end_kind(block.next().isValid() ? QTextFormat(block.next().charFormat()) : QTextFormat(block.blockFormat()));
}

std::string_view end_of(const QTextBlock& block) {
    if (!block.next().isValid()) return {};
    return line_end_bytes[static_cast<std::size_t>(end_kind(block))];
}

template <typename Format>
Format with_end(Format format, int end) {
    format.setProperty(line_end_property, end);
    return format;
}

}  // namespace

qsizetype first_unkept(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i].unicode() > 0xFF) return i;
    return -1;
}

QString unkept_character(const QString& text) {
    const qsizetype at = first_unkept(text);
    return at < 0 ? QString() : text.mid(at, text[at].isHighSurrogate() ? 2 : 1);
}

source_edit::source_edit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    QPalette p = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, Qt::black);
        p.setColor(group, QPalette::Text, QColor(255, 255, 0));
        // The selection stays visible when the focus leaves.
        p.setColor(group, QPalette::Highlight, palette().color(QPalette::Active, QPalette::Highlight));
        p.setColor(group, QPalette::HighlightedText, palette().color(QPalette::Active, QPalette::HighlightedText));
    }
    setPalette(p);
}

void source_edit::set_bytes(std::string_view bytes) {
    QString plain;
    plain.reserve(static_cast<qsizetype>(bytes.size()));
    std::vector<int> ends;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            const bool pair = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
            ends.push_back(pair ? cr_lf : c == '\n' ? lf : cr);
            if (pair) ++i;
            plain += QLatin1Char('\n');
        } else {
            plain += QChar(static_cast<unsigned char>(c));
        }
    }
    // The control gives the new text the format of the caret, which may
    // hold a line end; the text's own line ends are set below.
    setCurrentCharFormat(QTextCharFormat());
    setPlainText(plain);
    // A line split from the last line takes the line end of the line above
    // it; a text without any line end uses CR LF.
    ends.push_back(ends.empty() ? cr_lf : ends.back());
    // Setting the line ends is no edit that Undo could take back.
    document()->setUndoRedoEnabled(false);
    QTextCursor c(document());
    c.beginEditBlock();
    QTextBlock block = document()->firstBlock();
    for (int end : ends) {
        if (end != cr_lf) {
            c.setPosition(block.position());
            c.setBlockFormat(with_end(block.blockFormat(), end));
            if (block.next().isValid()) {
                c.setPosition(block.next().position());
                c.setBlockCharFormat(with_end(block.next().charFormat(), end));
            }
        }
        block = block.next();
    }
    c.endEditBlock();
    document()->setUndoRedoEnabled(true);
}

std::string source_edit::bytes() const {
    std::string out;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        out += block.text().toLatin1().toStdString();
        out += end_of(block);
    }
    return out;
}

int source_edit::length() const {
    int n = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        n += static_cast<int>(block.length() - 1 + end_of(block).size());
    return n;
}

int source_edit::to_document(int position) const {
    int offset = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const int text = block.length() - 1;
        const int whole = text + static_cast<int>(end_of(block).size());
        if (position < offset + whole || !block.next().isValid())
            return block.position() + std::min(position - offset, text);
        offset += whole;
    }
    return 0;
}

int source_edit::from_document(int position) const {
    int offset = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        if (position < block.position() + block.length() || !block.next().isValid())
            return offset + std::min(position - block.position(), block.length() - 1);
        offset += block.length() - 1 + static_cast<int>(end_of(block).size());
    }
    return offset;
}

int source_edit::selection_start() const { return from_document(textCursor().selectionStart()); }
int source_edit::selection_end() const { return from_document(textCursor().selectionEnd()); }

void source_edit::select_range(int start, int end) {
    QTextCursor c = textCursor();
    c.setPosition(to_document(start));
    c.setPosition(to_document(end), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
}

void source_edit::replace_at(const std::vector<int>& starts, int length, const QString& text) {
    // The document positions of every start and end, in one walk over the
    // lines (to_document walks from the first line each time).
    std::vector<int> at;
    at.reserve(starts.size() * 2);
    QTextBlock block = document()->firstBlock();
    int offset = 0;  // of block in bytes()
    int place = 0;   // of block in the document
    for (int start : starts)
        for (int position : {start, start + length}) {
            for (;;) {
                const int whole = block.length() - 1 + static_cast<int>(end_of(block).size());
                if (position < offset + whole || !block.next().isValid()) break;
                offset += whole;
                place += block.length();
                block = block.next();
            }
            at.push_back(place + std::min(position - offset, block.length() - 1));
        }
    // From the last to the first, so that no edit moves the places still to
    // be edited. Within the lines, the blocks and so their line ends stay.
    QTextCursor c(document());
    c.beginEditBlock();
    for (std::size_t i = at.size(); i > 0; i -= 2) {
        c.setPosition(at[i - 2]);
        c.setPosition(at[i - 1], QTextCursor::KeepAnchor);
        c.insertText(text);
    }
    c.endEditBlock();
}

void source_edit::insert_text(const QString& text) {
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    const int end = end_kind(c.block());
    const QTextBlockFormat new_line = with_end(c.blockFormat(), end);
    const QTextCharFormat line_break = with_end(QTextCharFormat(), end);
    // CR LF, LF and a lone CR each break a line.
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r')) continue;
        c.insertText(text.mid(from, i - from));
        c.insertBlock(new_line, line_break);
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        from = i + 1;
    }
    c.insertText(text.mid(from));
    c.endEditBlock();
    setTextCursor(c);
}

bool source_edit::refused(int added) {
    const int selected = selection_end() - selection_start();
    if (added <= selected || length() - selected + added <= text_limit) return false;
    if (full) full();
    return true;
}

void source_edit::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    if (first_unkept(t) >= 0) {
        tessera::platform::MessageBeep();
        e->accept();
        return;
    }
    const bool line_end = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool adds =
        line_end || (!t.isEmpty() && (t[0] >= QLatin1Char(' ') || t[0] == QLatin1Char('\t')) && t[0] != QChar(0x7F));
    if (adds && refused(line_end ? 2 : static_cast<int>(t.size()))) return;
    // Return makes a new line with the format of the line it splits (the
    // control's own Return would clear the format of an empty line instead,
    // and with Shift put in a character that a file cannot keep).
    if (line_end && (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier) {
        insert_text(QStringLiteral("\n"));
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void source_edit::inputMethodEvent(QInputMethodEvent* e) {
    if (first_unkept(e->commitString()) < 0) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    tessera::platform::MessageBeep();
    QInputMethodEvent kept(e->preeditString(), e->attributes());
    QPlainTextEdit::inputMethodEvent(&kept);
}

void source_edit::insertFromMimeData(const QMimeData* source) {
    const QString t = source->text();
    if (const QString c = unkept_character(t); !c.isEmpty()) {
        if (unkept) unkept(c);
        return;
    }
    // Each line break may take two characters (CR LF).
    if (refused(static_cast<int>(t.size() + t.count(QLatin1Char('\n'))))) return;
    insert_text(t);
}

bool source_edit::event(QEvent* e) {
    // The edit control would claim Del, Ctrl+Z, Ctrl+C... for itself; the
    // main window's accelerators take them first.
    if (e->type() == QEvent::ShortcutOverride) {
        e->ignore();
        return false;
    }
    return QPlainTextEdit::event(e);
}

}  // namespace editor_ui
