#include "assembler/ui/source_text_box.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace tessera {

namespace {

constexpr QChar SeparatorStandIns[][2] = {{QChar::LineSeparator, QChar(0xDC28)},
                                          {QChar::ParagraphSeparator, QChar(0xDC29)}};

// Line ends as the box keeps them (one LF each).
QString WithLfLineEnds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

QString SourceTextBox::ForBox(QString text) {
    for (const auto& s : SeparatorStandIns) text.replace(s[0], s[1]);
    return text;
}

QString SourceTextBox::FromBox(QString text) {
    for (const auto& s : SeparatorStandIns) text.replace(s[1], s[0]);
    return text;
}

void SourceTextBox::SetSourceText(const QString& text) { setPlainText(ForBox(text)); }

QString SourceTextBox::SourceText() const {
    // The raw text keeps non-breaking spaces, which the plain text turns
    // into blanks; lines are separated by U+2029 (and by U+2028 where
    // Shift+Enter broke one).
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return FromBox(text);
}

QMimeData* SourceTextBox::createMimeDataFromSelection() const {
    // Plain text only, as the Edit menu's Copy has always put it.
    auto* data = new QMimeData;
    data->setText(FromBox(textCursor().selection().toPlainText()));
    return data;
}

void SourceTextBox::insertFromMimeData(const QMimeData* source) {
    QMimeData text;
    text.setText(ForBox(WithLfLineEnds(source->text())));
    QPlainTextEdit::insertFromMimeData(&text);
}

QString SourceRichTextBox::Text() const { return SourceTextBox::FromBox(PlainTextRichTextBox::Text()); }

void SourceRichTextBox::SetSelText(const QString& text) {
    PlainTextRichTextBox::SetSelText(SourceTextBox::ForBox(text));
}

}  // namespace tessera
