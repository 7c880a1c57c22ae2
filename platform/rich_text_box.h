#pragma once
// The operations that the find and replace dialog and the owners' Find next
// use of a window's text box, whatever widget shows the text.
//
// Positions count characters of Text() from 0, as the widget behind the
// interface counts them (ListingBox: CR LF is two characters; a
// QPlainTextEdit: a line break is one). A search, a selection and a
// replacement use the same positions, so the dialog never converts them.
//
// How windows use it:
//     auto* listing = new platform::ListingBox(this);        // is a RichTextBox
//     platform::PlainTextRichTextBox source(editWidget);     // adapter over a QPlainTextEdit
//     int hit = listing->Find("NOP", listing->SelStart() + 2, /*matchCase=*/false);
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace tessera::platform {

class RichTextBox {
public:
    virtual ~RichTextBox() = default;

    // The widget that shows the text (for lifetime checks and focus).
    virtual QWidget* Widget() = 0;

    virtual QString Text() const = 0;
    virtual int TextLength() const { return static_cast<int>(Text().size()); }

    virtual int SelStart() const = 0;
    virtual int SelLength() const = 0;
    // Selects length characters from start (both kept within the text);
    // the caret stands at start + length.
    virtual void Select(int start, int length) = 0;
    // Places the caret at position, selecting nothing.
    void SetSelStart(int position) { Select(position, 0); }

    virtual QString SelText() const { return Text().mid(SelStart(), SelLength()); }
    // Replaces the selection by text; the caret then stands after it.
    virtual void SetSelText(const QString& text) = 0;

    // Searches for what from position start to the end of the text,
    // forward only; a hit is selected and its position returned, a miss
    // (an empty what or a start beyond the end included) returns -1 and
    // leaves the selection as it was.
    virtual int Find(const QString& what, int start, bool matchCase);
};

// A RichTextBox over a QPlainTextEdit that the caller owns (a source
// window's editable text); positions are those of its document.
class PlainTextRichTextBox : public RichTextBox {
public:
    explicit PlainTextRichTextBox(QPlainTextEdit* edit) : edit_(edit) {}

    QWidget* Widget() override;
    QString Text() const override;
    int SelStart() const override;
    int SelLength() const override;
    void Select(int start, int length) override;
    void SetSelText(const QString& text) override;

private:
    QPlainTextEdit* edit_;
};

}  // namespace tessera::platform
