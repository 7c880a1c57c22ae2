/*
 * Turns a left release into clicked, unless the pointer has left the label before the release.
 */
#include "platform/click_label.h"

#include <QMouseEvent>

namespace tessera::platform {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace tessera::platform
