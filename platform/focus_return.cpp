#include "platform/focus_return.h"

#include <QApplication>
#include <QEvent>
#include <optional>

namespace tessera::platform {

namespace {
// The widget inside owner that had the keyboard last, else owner itself.
QWidget* KeyboardWidget(QWidget* owner) {
    if (!owner) return QApplication::focusWidget();
    QWidget* focus = QApplication::focusWidget();
    if (focus && owner->isAncestorOf(focus)) return focus;
    return owner->focusWidget() ? owner->focusWidget() : owner;
}

// Lives in a modeless box from its showing until it is hidden, and then
// gives the keyboard back.
class ModelessKeyboard : public QObject {
public:
    ModelessKeyboard(QWidget& box, QWidget* owner) : QObject(&box), box_(box) {
        back_.emplace(owner);
        box.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        // A hide of the system's own (the owner minimised) is no closing.
        if (watched == &box_ && e->type() == QEvent::Hide && !e->spontaneous()) {
            back_.reset();
            box_.removeEventFilter(this);
        }
        return false;
    }

private:
    QWidget& box_;
    std::optional<FocusReturn> back_;
};
}  // namespace

FocusReturn::FocusReturn(QWidget* owner) : target_(KeyboardWidget(owner)) {}

FocusReturn::~FocusReturn() {
    if (!target_ || !target_->isVisible()) return;
    // A modal box that is still up takes the keys that the window under it
    // would not get.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != target_->window()) {
        modal->activateWindow();
        return;
    }
    target_->window()->activateWindow();
    target_->setFocus(Qt::ActiveWindowFocusReason);
}

void ShowModeless(QWidget& box, QWidget* owner) {
    new ModelessKeyboard(box, owner);
    box.show();
    box.activateWindow();
}

}  // namespace tessera::platform
