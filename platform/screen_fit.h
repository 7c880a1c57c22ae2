#pragma once
// Fitting a top-level window to the screen it opens on.
//
// A window asks for its preferred size; on a small screen it gets no more
// than the screen has room for, and no less than its layout's minimum (its
// lists give up lines and scroll). A window that would stand partly off the
// area is moved into it.
//
//     dialog.setLayout(...);   // controls in place
//     platform::FitToArea(dialog, platform::AvailableArea(dialog));
//
// Tests pass an area of the size they check (640x480, say).
#include <QRect>
#include <QSize>

class QWidget;

namespace tessera::platform {

// The part of the screen that window opens on that windows may use (the
// screen less its panels).
QRect AvailableArea(const QWidget& window);

// The room window has for its client area inside area, once the window
// manager's frame is added: its own frame when it is shown, else the frame
// of a window that is.
QSize RoomIn(const QWidget& window, const QRect& area);

// Sizes window to its size hint bounded by its room in area, never below
// its minimum size hint, and moves it into area when it is placed outside.
void FitToArea(QWidget& window, const QRect& area);

}  // namespace tessera::platform
