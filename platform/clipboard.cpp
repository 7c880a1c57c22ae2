/*
 * Passes plain text to and from the toolkit's clipboard, which needs the application object to
 * exist.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tessera::platform {

void SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

}  // namespace tessera::platform
