#include "platform/lamp_pictures.h"

#include <QColor>
#include <QPainter>
#include <array>

namespace tessera::platform {

namespace {
QPixmap DrawLamp(const QColor& disc) {
    QPixmap p(16, 16);
    p.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter g(&p);
    g.setPen(Qt::black);
    g.setBrush(disc);
    g.drawEllipse(3, 3, 9, 9);
    return p;
}
}  // namespace

const QPixmap& LampPixmap(bool lit) {
    // Never destroyed: a pixmap must not outlive the application object,
    // which a static's destructor at exit would make it do.
    static const auto* pictures =
        new std::array<QPixmap, 2>{DrawLamp(QColor(0x80, 0x80, 0x80)), DrawLamp(QColor(0xFF, 0x00, 0x00))};
    return (*pictures)[lit ? 1 : 0];
}

}  // namespace tessera::platform
