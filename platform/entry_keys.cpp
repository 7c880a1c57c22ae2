/*
 * Turns one key press into closing, committing or inserting, and returns true to keep the line
 * edit from handling the key too.
 */
#include "platform/entry_keys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tessera::platform {

bool InPlaceEntryKey(QLineEdit& box, const QKeyEvent& key, const std::function<char(char)>& filter,
                     const std::function<void()>& commit) {
    switch (key.key()) {
    case Qt::Key_Escape:
        box.hide();
        box.clear();
        return true;
    // Backspace has a control character as its text, which would otherwise reach filter.
    case Qt::Key_Backspace: return false;
    case Qt::Key_Return:
    case Qt::Key_Enter: commit(); return true;
    default: break;
    }
    const QString text = key.text();
    if (text.isEmpty()) return false;
    const QChar c = text.front();
    // A carriage return or line feed typed as a character (Ctrl+M, Ctrl+J)
    // commits as Enter does.
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        commit();
        return true;
    }
    // A character from 128 up does not fit filter's char and is dropped unasked.
    const char entered = c.unicode() < 128 ? filter(static_cast<char>(c.unicode())) : 0;
    if (entered != 0) box.insert(QString(QChar::fromLatin1(entered)));
    return true;
}

}  // namespace tessera::platform
