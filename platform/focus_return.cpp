#include "platform/focus_return.h"

#include <QApplication>

namespace tessera::platform {

namespace {
// The widget inside owner that had the keyboard last, else owner itself.
QWidget* KeyboardWidget(QWidget* owner) {
    if (!owner) return QApplication::focusWidget();
    QWidget* focus = QApplication::focusWidget();
    if (focus && owner->isAncestorOf(focus)) return focus;
    return owner->focusWidget() ? owner->focusWidget() : owner;
}
}  // namespace

FocusReturn::FocusReturn(QWidget* owner) : target_(KeyboardWidget(owner)) {}

FocusReturn::~FocusReturn() {
    if (!target_ || !target_->isVisible()) return;
    target_->window()->activateWindow();
    target_->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace tessera::platform
