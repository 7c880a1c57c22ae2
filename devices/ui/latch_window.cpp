/*
 * Builds the output latch's panel and registers it for the rack. Clicks on the lamps and the hold
 * box go to the LatchDevice, and RegistersChanged paints the lamps and the byte label from the
 * device's state, not from the click.
 */
#include "devices/ui/latch_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "devices/ui/rack_catalogue.h"

namespace tessera {

namespace {
// Nothing uses this object by name; it is constructed at program start for its effect.
const RackRegistration registration{RackDevice::Latch, {"&LATCH", "Latch", [](Machine& machine, platform::MdiFrame&) {
                                                            return new LatchObject(machine);
                                                        }}};
}  // namespace

LatchObject::LatchObject(Machine& machine) : LatchObject(std::make_shared<LatchDevice>(machine)) {}

// The base is initialised before latch_, so it copies the pointer before the member moves it away.
LatchObject::LatchObject(std::shared_ptr<LatchDevice> latch) : DeviceWindow(latch), latch_(std::move(latch)) {
    auto* layout = new QVBoxLayout(this);

    auto* lampRow = new QHBoxLayout;
    lampRow->setSpacing(4);
    leds_.resize(8);
    // Counting down puts bit 7 leftmost, while leds_[k] stays bit k.
    for (int k = 7; k >= 0; --k) {
        auto* led = new PictureBox(this);
        led->setObjectName(QStringLiteral("LEDs%1").arg(k));
        leds_[k] = led;
        lampRow->addWidget(led);
        connect(led, &PictureBox::clicked, this, [this, k] { latch_->ClickLamp(k); });
    }
    lampRow->addStretch();
    layout->addLayout(lampRow);

    auto* holdRow = new QHBoxLayout;
    hold_ = new QCheckBox(QStringLiteral("Latch"), this);
    hold_->setObjectName(QStringLiteral("Latch"));
    // Any state but unticked holds the byte against the bus.
    connect(hold_, &QCheckBox::stateChanged, this, [this](int state) { latch_->SetHold(state != Qt::Unchecked); });
    value_ = new QLabel(this);
    MakeByteLabel(value_);
    holdRow->addWidget(hold_);
    holdRow->addWidget(value_);
    holdRow->addStretch();
    layout->addLayout(holdRow);

    layout->addWidget(MakeHardwareFrame());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    LoadDevice();
    // Paints the first picture; leds_ and value_ must exist by now.
    RegistersChanged();
}

void LatchObject::RegistersChanged() {
    for (int k = 0; k < 8; ++k) leds_[k]->Show(latch_->Lamp(k) ? DevicePicture::LEDon : DevicePicture::LEDoff);
    value_->setText(QString::fromStdString(DeviceByteText(latch_->LatchValue())));
}

}  // namespace tessera
