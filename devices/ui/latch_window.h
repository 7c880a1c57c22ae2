#pragma once
// LatchObject: the window of an output latch. Eight lamps show the stored
// byte (bit 7 leftmost) and turn a bit over when clicked; the hold box
// "Latch" shuts out the bus; the value label shows the byte as "F8 (248)";
// below them the hardware frame with eight address switches.
#include <QVector>
#include <memory>

#include "devices/latch.h"
#include "devices/ui/device_window.h"

class QCheckBox;
class QLabel;

namespace tessera {

class LatchObject : public DeviceWindow {
    Q_OBJECT
public:
    explicit LatchObject(Machine& machine);

    LatchDevice& Latch() const { return *latch_; }
    PictureBox* LED(int k) const { return leds_[k]; }
    QCheckBox* HoldBox() const { return hold_; }
    QLabel* ValueLabel() const { return value_; }

protected:
    void RegistersChanged() override;

private:
    explicit LatchObject(std::shared_ptr<LatchDevice> latch);

    std::shared_ptr<LatchDevice> latch_;
    QVector<PictureBox*> leds_;
    QCheckBox* hold_;
    QLabel* value_;
};

}  // namespace tessera
