#pragma once
// Modal dialogs of the program's own (the About box, the save prompt, the
// Save Segment dialog, ...).
//
// How windows use it: instead of dialog.exec() a window writes
//     int result = platform::ShowModal(dialog);
// which shows the dialog modally and returns when it is closed, like exec().
// Tests install a runner that plays the user's part without a real modal
// loop: it gets the dialog (already loaded and laid out, not shown) and can
// click its buttons, type into it and return the result:
//     ScopedHook r(SetModalRunner, [](QDialog& d) {
//         d.findChild<QPushButton*>("OK")->click(); return d.result(); });
#include <functional>

class QDialog;

namespace tessera::platform {

int ShowModal(QDialog& dialog);

using ModalRunner = std::function<int(QDialog&)>;
// Installs runner (an empty one restores exec()); returns the previous one.
ModalRunner SetModalRunner(ModalRunner runner);

}  // namespace tessera::platform
