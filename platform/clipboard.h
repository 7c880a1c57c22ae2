#pragma once
// The system clipboard, as text.
//
// How windows use it:
//     platform::SetClipboardText(listing->SelText());   // Copy
//     QString t = platform::ClipboardText();            // Paste
#include <QString>

namespace tessera::platform {

void SetClipboardText(const QString& text);
QString ClipboardText();

}  // namespace tessera::platform
