#include "platform/vb_scroll_bar.h"

#include <QKeyEvent>

namespace tessera::platform {

VbScrollBar::VbScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    // The value follows a drag only when the thumb is released.
    setTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::valueChanged, this, &VbScrollBar::Change);
    connect(this, &QAbstractSlider::sliderMoved, this, &VbScrollBar::Scroll);
}

void VbScrollBar::keyPressEvent(QKeyEvent* e) {
    if (KeyDown) {
        KeyDown(*e);
        e->accept();
        return;
    }
    QScrollBar::keyPressEvent(e);
}

}  // namespace tessera::platform
