/*
 * Keeps one byte that loading, bus writes and lamp clicks change through SetLatchValue, so an
 * attached view hears of each change.
 */
#include "devices/latch.h"

namespace tessera {

LatchDevice::LatchDevice(Machine& machine) : DeviceBase(machine, 1, 0xFF) {}

void LatchDevice::Load() {
    if (Loaded()) return;
    DeviceBase::Load();
    SetLatchValue(0);
}

void LatchDevice::SetLatchValue(int value) {
    latchValue_ = static_cast<int16_t>(value & 0xFF);
    if (view()) view()->RegistersChanged();
}

void LatchDevice::ClickLamp(int k) {
    if (k < 0 || k > 7) return;
    const int bit = 1 << k;
    // The bit is known to be set or clear, so no carry arises: 05H with k = 2 gives 01H.
    SetLatchValue((latchValue_ & bit) ? latchValue_ - bit : latchValue_ + bit);
}

int LatchDevice::ServiceIORQ_RD(int /*a*/) { return latchValue_; }

void LatchDevice::ServiceIORQ_WR(int /*a*/, int value) {
    if (!hold_) SetLatchValue(value);
}

}  // namespace tessera
