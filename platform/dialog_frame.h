#pragma once
// The frame of a dialog of fixed size (the save prompt, the About box, the
// message boxes, ...): under a window manager, a title bar with the close
// button only, no minimise or maximise button.
//
//     frmAskSave::frmAskSave(QWidget* parent) : QDialog(parent) {
//         platform::KeepFixedDialogFrame(*this);
//         ...
//
// The window flags ask every window manager for that frame. Openbox draws
// the minimise and maximise buttons whatever a window's hints say, except on
// a window typed as a torn-off menu; so while Openbox manages the screen,
// such a dialog is typed so each time before it is mapped, with the dialog
// type after it for every other reader of the property.
#include <Qt>

class QWidget;

namespace tessera::platform {

// Title bar and close button, no minimise or maximise button.
Qt::WindowFlags FixedDialogFlags();

// Gives dialog (a window not shown yet) the flags above, and the window type
// that Openbox needs whenever it is shown.
void KeepFixedDialogFrame(QWidget& dialog);

// Whether dialog has that frame: the flags, and the window type under Openbox.
bool KeepsFixedDialogFrame(const QWidget& dialog);

// The width that dialog needs for a window manager's title bar to show its
// whole caption beside the window's icon and the close button. The title
// font is the window manager's own, which the program cannot ask for; the
// caption is measured in a bold title font, and each button counted as wide
// as the bar is high.
int FixedDialogCaptionWidth(const QWidget& dialog);

}  // namespace tessera::platform
