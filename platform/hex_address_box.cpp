#include "platform/hex_address_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

#include "number_text/hex.h"

namespace tessera::platform {

namespace {
bool IsHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
}  // namespace

HexAddressBox::HexAddressBox(QWidget* parent) : QLineEdit(QStringLiteral("0000"), parent) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (adjusting_) return;
        const QString fixed = Normalized(text);
        if (fixed != text) {
            // Paste, cut or drop: keep the box at four digits.
            adjusting_ = true;
            const int caret = cursorPosition();
            setText(fixed);
            adjusting_ = false;
            SelectCell(caret);
        }
        emit ValueChanged(Value());
    });
}

QString HexAddressBox::Normalized(const QString& text) {
    QString digits;
    for (QChar c : text.toUpper())
        if (IsHexDigit(c) && digits.size() < 4) digits += c;
    return digits.rightJustified(4, QLatin1Char('0'));
}

int HexAddressBox::Value() const { return Normalized(text()).toInt(nullptr, 16); }

void HexAddressBox::SetValue(int v) {
    setText(QString::fromLatin1(Hex4(static_cast<uint32_t>(v))));
    // Writing the text leaves the caret after the last digit; a box that has
    // the focus starts again at its first cell, as when it gains the focus,
    // so that four digits typed next fill it from the left.
    if (hasFocus()) SelectCell(0);
}

void HexAddressBox::SelectCell(int position) {
    const int p = std::clamp(position, 0, 3);
    setSelection(p, 1);
    // setSelection leaves the cursor after the selection; the caret is the
    // selected cell.
}

void HexAddressBox::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        e->ignore();  // the dialog's
        return;
    default: break;
    }
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    if (e->key() == Qt::Key_Left && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        SelectCell(caret > 0 ? caret - 1 : 0);
    } else if (e->key() == Qt::Key_Right && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        SelectCell(caret < 3 ? caret + 1 : 3);
    } else if (const QString t = e->text().toUpper();
               t.size() == 1 && IsHexDigit(t[0]) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const int cell = std::clamp(caret, 0, 3);
        QString s = text();
        s[cell] = t[0];
        adjusting_ = true;
        setText(s);
        adjusting_ = false;
        SelectCell(cell + 1);
        emit ValueChanged(Value());
    } else {
        SelectCell(caret);
    }
    e->accept();
}

void HexAddressBox::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    SelectCell(0);
}

}  // namespace tessera::platform
