#pragma once
// Gives the keyboard back to the window that opened a dialog once the dialog
// has closed, so its menu shortcuts (Ctrl+A, Ctrl+B, ...) work at once
// without a click into it.
//
//     { platform::FocusReturn back(owner); dialog.exec(); }
#include <QPointer>
#include <QWidget>

namespace tessera::platform {

class FocusReturn {
public:
    // owner: the window that opens the dialog; without one, the widget that
    // has the keyboard now.
    explicit FocusReturn(QWidget* owner);
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> target_;
};

}  // namespace tessera::platform
