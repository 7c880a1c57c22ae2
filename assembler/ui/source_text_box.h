#pragma once
// The text box of a source window, and what the find and replace dialog
// sees of it.
//
// U+2028 and U+2029 are ordinary characters of a source line, as the
// assembler reads them, but a QPlainTextEdit would break its lines at them.
// The box holds them as stand-ins that no text read from a file or typed
// contains (lone low surrogates) and turns them back at its every edge: the
// source text it is given and gives, the clipboard and drag-and-drop data
// it makes and takes (so its own Ctrl+C and Ctrl+X, the Edit menu and a
// drop all agree), and the text the find dialog searches and replaces. A
// stand-in stands where its character stands, so positions are the same
// inside the box and out.
//
// How the source window uses it:
//     auto* box = new SourceTextBox(this);
//     box->SetSourceText(fileText);
//     SourceRichTextBox forFind(box);   // for frmFind and OwnerFindNext
//     QString text = box->SourceText();
#include <QPlainTextEdit>
#include <QString>

#include "platform/rich_text_box.h"

class QMimeData;

namespace tessera {

class SourceTextBox : public QPlainTextEdit {
public:
    explicit SourceTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

    // text as the box holds it, and the box's text as it is outside.
    static QString ForBox(QString text);
    static QString FromBox(QString text);

    // Replaces the whole text.
    void SetSourceText(const QString& text);
    // The whole text, lines ended by LF.
    QString SourceText() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// The box's text as the find and replace dialog searches and replaces it.
class SourceRichTextBox : public platform::PlainTextRichTextBox {
public:
    explicit SourceRichTextBox(SourceTextBox* box) : PlainTextRichTextBox(box) {}

    QString Text() const override;
    void SetSelText(const QString& text) override;
};

}  // namespace tessera
