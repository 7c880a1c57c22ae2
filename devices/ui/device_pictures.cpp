#include "devices/ui/device_pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>

namespace tessera {

namespace {

QPixmap DrawLamp(bool on) {
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(64, 0, 0), 1));
    g.setBrush(on ? QColor(255, 32, 32) : QColor(96, 24, 24));
    g.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    if (on) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(255, 200, 200));
        g.drawEllipse(QRectF(4, 4, 3, 3));
    }
    return p;
}

// A slide switch: the knob sits at the top while the bit is set.
QPixmap DrawSwitch(bool on) {
    QPixmap p(12, 22);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(QColor(32, 64, 160));
    g.drawRect(0, 0, 11, 21);
    g.setBrush(Qt::white);
    g.drawRect(on ? QRect(2, 2, 7, 8) : QRect(2, 11, 7, 8));
    return p;
}

}  // namespace

const QPixmap& DevicePixmap(DevicePicture which) {
    // Kept for the whole run: pixmaps must not outlive the application
    // object, which a static's destructor at exit would.
    static const auto* pictures =
        new std::array<QPixmap, 4>{DrawLamp(true), DrawLamp(false), DrawSwitch(true), DrawSwitch(false)};
    return (*pictures)[static_cast<size_t>(which)];
}

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) { Show(DevicePicture::LEDoff); }

void PictureBox::Show(DevicePicture which) {
    shown_ = which;
    setPixmap(DevicePixmap(which));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace tessera
