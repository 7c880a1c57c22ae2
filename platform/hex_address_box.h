#pragma once
// A box for a 16-bit address as exactly four hexadecimal digits, edited in
// overtype: one character is selected at a time, the cell that the next
// digit replaces.
//
// Keys: Left and Right move the caret within positions 0 to 3; every other
// key does nothing (Home, End, Delete, Backspace, Ctrl+V...). Tab, Enter
// and Esc go on to the dialog (focus change, default and cancel buttons).
// Typed characters: "0" to "9" and "a" to "f" in either case replace the
// selected cell (upper-cased) and select the next one, staying on the last;
// anything else is ignored. Focus gained selects the first cell, and so
// does SetValue while the box has the focus.
//
// Whatever reaches the text otherwise (paste or cut from the context menu,
// a drop) is brought back to four digits at once: characters other than hex
// digits are dropped, only the first four count, and a shorter text is
// padded with leading zeros. Value() is therefore always 0000H to FFFFH.
//
// How windows use it:
//     auto* box = new platform::HexAddressBox(this);
//     connect(box, &platform::HexAddressBox::ValueChanged, this, [this](int v) { SegmentStart = v; });
//     box->SetValue(0x1234);   // shows "1234", emits ValueChanged(0x1234)
#include <QLineEdit>

namespace tessera::platform {

class HexAddressBox : public QLineEdit {
    Q_OBJECT
public:
    explicit HexAddressBox(QWidget* parent = nullptr);

    int Value() const;
    // Shows the low 16 bits of v as four upper-case digits; with the focus,
    // the first cell is selected.
    void SetValue(int v);

    // The four-digit form of any text, as the box keeps it (see above).
    static QString Normalized(const QString& text);

signals:
    // After every change of the text, by the user or by SetValue.
    void ValueChanged(int value);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void SelectCell(int position);
    bool adjusting_ = false;
};

}  // namespace tessera::platform
