#pragma once
// A multi-line text box that counts positions as the old desktop did: a line
// break is CR LF and takes two characters, so SelStart and SelLength are the
// same numbers that the window's own text arithmetic computes.
//
// How windows use it:
//     auto* box = new platform::TextBox(this);
//     box->SetScrollBars(platform::TextBox::ScrollBars::Horizontal);
//     box->KeyDown = [this](QKeyEvent& e) { ...; return true; };   // true: discard
//     box->KeyPress = [this](QChar c) { ...; return true; };       // true: discard
//     connect(box, &platform::TextBox::Click, this, [this] { ... });
//     box->SetText("0000 00\r\n0010 00");
//     box->Select(5, 1);
//
// Keys: every key first goes to KeyDown; a key that produces a character
// (printable characters, Enter, Backspace, Esc, Ctrl+letter; the rule is
// platform/key_press_character.h, which the listing box shares) then goes to
// KeyPress, whatever KeyDown answered, as the old key events did. The box's
// own handling runs only when neither discarded the key. Menu shortcuts are
// never taken over by the box (Ctrl+Z, Ctrl+A and friends reach the menus).
//
// The selection stays visible while the box has no focus.
#include <QPlainTextEdit>
#include <QString>
#include <functional>
#include <vector>

class QKeyEvent;

namespace tessera::platform {

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    enum class ScrollBars { None, Horizontal, Vertical, Both };

    explicit TextBox(QWidget* parent = nullptr);

    // The text with CR LF line ends (lone CR or LF count as one line end
    // of their own length).
    void SetText(const QString& text);
    QString Text() const { return text_; }

    // Position of the selection's first character and its length, in
    // characters of Text().
    int SelStart() const;
    int SelLength() const;
    // Selects length characters from start; both are kept within the text.
    void Select(int start, int length);

    // Scroll bars; without a horizontal one the lines wrap.
    void SetScrollBars(ScrollBars bars);
    // A locked box takes no typing, paste or drop; the caret and the
    // selection still move.
    void SetLocked(bool locked);

    std::function<bool(QKeyEvent&)> KeyDown;
    std::function<bool(QChar)> KeyPress;

    // Position conversions between Text() and the document.
    int ToDocumentPosition(int position) const;
    int FromDocumentPosition(int documentPosition) const;

signals:
    // A mouse click or double click ended; the caret is already placed.
    void Click();
    void DblClick();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // Takes text as the box's text and returns it with LF line ends.
    QString Index(const QString& text);
    QString text_;
    // For each line: where it starts in text_, and its length without its
    // line end.
    std::vector<int> lineStarts_;
    std::vector<int> lineLengths_;
};

}  // namespace tessera::platform
