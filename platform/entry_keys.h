#pragma once
// The keys of a small in-place entry box, the text box that opens over a
// value label (the registers window's values, a device panel's registers):
// Escape hides and empties the box, Enter (or a CR or LF character) runs
// commit, Backspace and keys without a character (arrows, Home, End) edit as
// usual, and every other character goes through filter, which gives the
// character to insert or 0 to drop it.
//
// How windows use it, from their event filter on the box:
//     if (watched == box && event->type() == QEvent::KeyPress)
//         return platform::InPlaceEntryKey(*box, *static_cast<QKeyEvent*>(event),
//                                          [](char c) { return ...; }, [this] { Commit(); });
#include <functional>

class QKeyEvent;
class QLineEdit;

namespace tessera::platform {

// Returns whether the key was taken (the box must not handle it itself).
bool InPlaceEntryKey(QLineEdit& box, const QKeyEvent& key, const std::function<char(char)>& filter,
                     const std::function<void()>& commit);

}  // namespace tessera::platform
