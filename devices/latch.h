#pragma once
// The output latch: an 8-bit register on one I/O port. An OUT to its port
// stores the byte unless the hold box is ticked; an IN reads the stored byte
// back. The user may turn single bits over by clicking the lamps, hold box
// or not. It takes ports like every device but has no interrupts and never
// enters the daisy chain.
#include "devices/device_base.h"

namespace tessera {

class LatchDevice : public DeviceBase, public Peripheral {
public:
    explicit LatchDevice(Machine& machine);

    // Loads as every device does (key, Components, address 0) and clears
    // the value.
    void Load() override;

    int LatchValue() const { return latchValue_; }
    // Stores the low 8 bits of value and redraws the lamps and the value label.
    void SetLatchValue(int value);
    // Lamp k shows bit k of the value; a click turns that bit over.
    bool Lamp(int k) const { return (latchValue_ >> k) & 1; }
    void ClickLamp(int k);

    // The hold box: while ticked, writes from the bus are ignored.
    void SetHold(bool hold) { hold_ = hold; }

    // Bus side. The latch answers only its own port, so a is not looked at.
    int ServiceIORQ_RD(int a) override;
    void ServiceIORQ_WR(int a, int value) override;

    using BusDevice::Life;

private:
    int16_t latchValue_ = 0;
    bool hold_ = false;
};

}  // namespace tessera
