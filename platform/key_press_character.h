#pragma once
// Which characters of a key go on to a box's KeyPress handler, the same for
// the text box and the listing box: the characters that the old desktop's
// key-press event delivered. Those are the printable characters, Enter (CR),
// Backspace, Esc and the Ctrl+letter codes. Delete and the other keys whose
// text is a control character (Tab, Linefeed) deliver none there, so here
// they reach only KeyDown and the box's own handling.
#include <QChar>
#include <Qt>

namespace tessera::platform {

inline bool GoesToKeyPress(QChar c, Qt::KeyboardModifiers modifiers) {
    const char16_t code = c.unicode();
    if (code == 0x7F) return false;
    if (code >= 32 || (modifiers & Qt::ControlModifier)) return true;
    return code == 8 || code == 13 || code == 27;
}

}  // namespace tessera::platform
