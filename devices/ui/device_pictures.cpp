#include "devices/ui/device_pictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>

#include "devices/device_base.h"
#include "platform/lamp_pictures.h"
#include "platform/qt_text.h"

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

void MakeByteLabel(QLabel* label, std::string (*text)(int byte)) {
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // Which byte is widest depends on the font ("DD (221)" is wider than
    // "FF (255)" in most), so every one is measured.
    FitLabelToTexts(label, ByteTexts(text));
}

QStringList ByteTexts(std::string (*text)(int byte)) {
    QStringList texts;
    for (int byte = 0; byte < 256; ++byte) texts.append(platform::QtText(text(byte)));
    return texts;
}

void FitLabelToTexts(QLabel* label, const QStringList& texts) {
    // The label's own size hint counts what its font draws beyond a text's
    // advance, its frame and its margins; a few pixels more keep the text
    // off the frame.
    const QString shown = label->text();
    int widest = 0;
    for (const QString& text : texts) {
        label->setText(text);
        widest = std::max(widest, label->sizeHint().width());
    }
    label->setText(shown);
    label->setMinimumWidth(widest + 4);
}

}  // namespace tessera
