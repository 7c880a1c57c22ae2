#pragma once
// How a key reaches the KeyDown and KeyPress handlers of a box, the same for
// the text box and the listing box, as the old desktop's key events did:
// every key first goes to KeyDown; then each character of the key that the
// old key-press event delivered goes to KeyPress, whatever KeyDown
// answered. Those characters are the printable ones, Enter (CR),
// Backspace, Esc and the Ctrl+letter codes. Delete and the other keys whose
// text is a control character (Tab, Linefeed) deliver none there, so they
// reach only KeyDown and the box's own handling.
#include <QChar>
#include <QKeyEvent>
#include <QString>
#include <Qt>
#include <functional>

namespace tessera::platform {

inline bool GoesToKeyPress(QChar c, Qt::KeyboardModifiers modifiers) {
    const char16_t code = c.unicode();
    if (code == 0x7F) return false;
    if (code >= 32 || (modifiers & Qt::ControlModifier)) return true;
    return code == 8 || code == 13 || code == 27;
}

// Runs the handlers (either may be empty) for e; true when one of them
// asked for the key to be discarded.
inline bool KeyHandlersDiscard(const std::function<bool(QKeyEvent&)>& keyDown,
                               const std::function<bool(QChar)>& keyPress, QKeyEvent& e) {
    bool discard = keyDown && keyDown(e);
    if (keyPress)
        for (QChar c : e.text())
            if (GoesToKeyPress(c, e.modifiers()) && keyPress(c)) discard = true;
    return discard;
}

}  // namespace tessera::platform
