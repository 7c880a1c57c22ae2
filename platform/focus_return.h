#pragma once
// Gives the keyboard back to the window that opened a dialog once the dialog
// has closed, so its menu shortcuts (Ctrl+A, Ctrl+B, ...) work at once
// without a click into it.
//
//     { platform::FocusReturn back(owner); dialog.exec(); }
//
// A modeless box (one that stays up beside its owner) is shown with
//     platform::ShowModeless(box, owner);
// which gives it the keyboard, as a window manager gives a new window and
// X without one does not; once the box is hidden, the keyboard goes back to
// owner, as it does after a modal dialog.
#include <QPointer>
#include <QWidget>

namespace tessera::platform {

class FocusReturn {
public:
    // owner: the window that opens the dialog; without one, the widget that
    // has the keyboard now.
    explicit FocusReturn(QWidget* owner);
    // Gives the keyboard back; a modal box still up over owner gets it
    // instead.
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> target_;
};

// Shows box, a modeless window, with the keyboard; once it is hidden, the
// keyboard goes back to the widget of owner that had it when box was shown.
void ShowModeless(QWidget& box, QWidget* owner);

}  // namespace tessera::platform
