#pragma once
// The operations every device on the I/O bus answers, and those every
// peripheral answers towards the device it is attached to. A device with
// nothing to do for an operation keeps the do-nothing default.
#include <cstdint>

namespace tessera {

class BusDevice {
public:
    virtual ~BusDevice() = default;

    // One tick of t time units; the processor passes 2 after every half-step.
    virtual void ClockTick(int /*t*/) {}
    // The byte 0..255 the device drives for an IN from port a.
    virtual int ServiceIORQ_RD(int /*a*/) { return 0; }
    // An OUT of value 0..255 to port a.
    virtual void ServiceIORQ_WR(int /*a*/, int /*value*/) {}
    virtual void CheckAddressSet() {}
    virtual void CheckPrioritySelection() {}

    // Interrupt daisy chain (counter/timer, parallel and serial devices).
    virtual bool INTPending() const { return false; }
    virtual void IEI(bool /*value*/) {}
    // Interrupt acknowledge: marks the first pending channel in service and
    // gives its vector byte. Asked only of a device whose INTPending is set.
    virtual int DeviceVector() { return 0; }
    virtual bool INTUnderService() const { return false; }
    virtual void ReleaseINT() {}

    // Input from an attached peripheral (parallel and serial devices).
    virtual void Strobe(int /*index*/, int /*value*/) {}
    virtual int Ready(int /*index*/) { return 0; }
};

class Peripheral {
public:
    virtual ~Peripheral() = default;
    // A byte 0..255 handed to the peripheral.
    virtual void PortValue(int /*value*/) {}
    // Ticks the peripheral needs before it takes a byte; 0 for input kinds.
    virtual int ReadyDelayValue() const { return 0; }
    // Input kinds: send every input byte as owner->Strobe(idx, byte).
    virtual void Feedback(int /*idx*/, BusDevice* /*owner*/) {}
};

}  // namespace tessera
