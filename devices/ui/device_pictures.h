#pragma once
// The pictures of the device panels: lamps ("LEDon", "LEDoff") and address
// switches ("DIPon", "DIPoff"), and a picture that answers clicks.
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <string>

#include "devices/device_base.h"
#include "platform/click_label.h"

namespace tessera {

enum class DevicePicture { LEDon, LEDoff, DIPon, DIPoff };

// The picture, drawn once and kept.
const QPixmap& DevicePixmap(DevicePicture which);

// A lamp or switch: shows one of the pictures and reports left clicks.
class PictureBox : public platform::ClickLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void Show(DevicePicture which);
    // A lamp: "LEDon" when lit, "LEDoff" otherwise.
    void ShowLamp(bool lit) { Show(lit ? DevicePicture::LEDon : DevicePicture::LEDoff); }
    DevicePicture Shown() const { return shown_; }

private:
    DevicePicture shown_ = DevicePicture::LEDoff;
};

// Makes label a value label for a byte, shown as text(byte) (the panels'
// byte format unless given), wide enough for every byte: a vector or a
// count may hold any of them.
void MakeByteLabel(QLabel* label, std::string (*text)(int byte) = DeviceByteText);
// The texts of every byte, shown as text(byte).
QStringList ByteTexts(std::string (*text)(int byte));
// Makes label wide enough for the widest of the texts it can show, as the
// label itself measures them, so that the panel keeps its size whichever
// it shows.
void FitLabelToTexts(QLabel* label, const QStringList& texts);

}  // namespace tessera
