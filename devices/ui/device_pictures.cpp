#include "devices/ui/device_pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>

#include "platform/lamp_pictures.h"

namespace tessera {

namespace {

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
    // The lamps are the ones every window shows.
    if (which == DevicePicture::LEDon || which == DevicePicture::LEDoff)
        return platform::LampPixmap(which == DevicePicture::LEDon);
    static const auto* switches = new std::array<QPixmap, 2>{DrawSwitch(true), DrawSwitch(false)};
    return (*switches)[which == DevicePicture::DIPon ? 0 : 1];
}

PictureBox::PictureBox(QWidget* parent) : platform::ClickLabel(parent) { Show(DevicePicture::LEDoff); }

void PictureBox::Show(DevicePicture which) {
    shown_ = which;
    setPixmap(DevicePixmap(which));
}

void MakeValueLabel(QLabel* label, const QString& widest) {
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    FitLabelToTexts(label, {widest});
}

void FitLabelToTexts(QLabel* label, std::initializer_list<QString> texts) {
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, label->fontMetrics().horizontalAdvance(text));
    label->setMinimumWidth(widest + 2 * label->frameWidth() + 2 * label->margin() + 4);
}

}  // namespace tessera
