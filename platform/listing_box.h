#pragma once
// A read-only text box for long listings (up to 65,536 lines and more):
// it keeps the text as one string and draws only the lines in view, so a
// whole text is put in, searched and shown at once however long it is.
// Positions count characters of the text as it was given: a line break is
// CR LF and takes two characters, as in platform::TextBox.
//
// The user moves the caret and selects with the mouse and the keyboard
// (arrows, Page Up and Down, Home and End; Ctrl+Home and Ctrl+End for the
// text's ends; Shift extends the selection); typing never changes the
// text. Code changes it with SetText, SetSelText and ReplaceCharacter.
// The selection stays visible while the box has no focus.
//
// How windows use it:
//     auto* listing = new platform::ListingBox(this);
//     listing->setFont(QFont("Courier", 10));
//     listing->KeyDown = [](QKeyEvent& e) { return e.key() == Qt::Key_Left; };  // true: discard
//     listing->SetText(text);              // whole text in one assignment, caret at 0
//     listing->Select(13, 4);
// Keys: every key first goes to KeyDown; a key that produces a character
// then goes to KeyPress, whatever KeyDown answered, by the text box's rule
// (platform/key_press_character.h). The box's own handling
// runs only when neither discarded the key. Menu shortcuts are never taken
// over by the box.
#include <QAbstractScrollArea>
#include <QString>
#include <functional>
#include <vector>

#include "platform/rich_text_box.h"

class QKeyEvent;

namespace tessera::platform {

class ListingBox : public QAbstractScrollArea, public RichTextBox {
    Q_OBJECT
public:
    explicit ListingBox(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }

    // Replaces the whole text; the caret goes to 0 and the view to the top.
    void SetText(const QString& text);
    QString Text() const override { return text_; }
    int TextLength() const override { return static_cast<int>(text_.size()); }

    int SelStart() const override;
    int SelLength() const override;
    void Select(int start, int length) override;
    QString SelText() const override;
    void SetSelText(const QString& text) override;
    int Find(const QString& what, int start, bool matchCase) override;

    // Replaces the one character at position (a no-op outside the text);
    // the selection and the view stay where they are.
    void ReplaceCharacter(int position, QChar c);

    // Lines are the pieces between LF characters; a CR before the LF
    // belongs to the line break.
    int LineCount() const { return static_cast<int>(lineStarts_.size()); }
    int LineOf(int position) const;
    int LineStart(int line) const { return lineStarts_[static_cast<size_t>(line)]; }
    // Position of the line's end, before its CR LF.
    int LineEnd(int line) const;
    int FirstVisibleLine() const;
    int VisibleLines() const;
    // Scrolls so that the caret's line and column are in view.
    void EnsureCaretVisible();

    std::function<bool(QKeyEvent&)> KeyDown;
    std::function<bool(QChar)> KeyPress;

signals:
    void selectionChanged();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Rebuild();
    void UpdateScrollBars();
    void MoveCaret(int position, bool extend);
    int PositionAt(const QPoint& viewportPoint) const;
    int ColumnX(int line, int column) const;
    int LineHeight() const;

    QString text_;
    std::vector<int> lineStarts_{0};
    int longestLine_ = 0;  // in characters
    int anchor_ = 0;
    int caret_ = 0;
    int wantedColumn_ = -1;  // column kept while moving up and down
};

}  // namespace tessera::platform
