/*
 * Runs a dialog through the installed runner, or through exec() while the runner is empty.
 */
#include "platform/modal.h"

#include <QDialog>
#include <utility>

#include "platform/focus_return.h"

namespace tessera::platform {

namespace {
ModalRunner& Runner() {
    static ModalRunner runner;
    return runner;
}
}  // namespace

int ShowModal(QDialog& dialog) {
    // Lives until the return, so its destructor runs after the runner or exec() has finished.
    const FocusReturn back(dialog.parentWidget());
    if (Runner()) return Runner()(dialog);
    return dialog.exec();
}

ModalRunner SetModalRunner(ModalRunner runner) { return std::exchange(Runner(), std::move(runner)); }

}  // namespace tessera::platform
