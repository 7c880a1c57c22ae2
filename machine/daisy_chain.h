#pragma once
// The interrupt daisy chain: the devices in Priority, in increasing
// position order, and what the processor asks of them.
//
// How it is used, with a member of one source (the rack's devices derive
// from InterruptingDevice, devices/interrupting_device.h):
//
//   class Beeper : public DaisyChainDevice {
//   public:
//       explicit Beeper(Machine& m) : m_(m) {}
//       void Ask() { pending_ = true; m_.ChainChanged(); }
//       bool INTPending() const override { return pending_; }
//       int DeviceVector() override { pending_ = false; inService_ = true; return 0x40; }
//       bool INTUnderService() const override { return inService_; }
//       void ReleaseINT() override { inService_ = false; m_.ChainChanged(); }
//   private:
//       Machine& m_;
//       bool pending_ = false, inService_ = false;
//   };
//
//   Beeper beeper(machine);
//   machine.Priority.Set(1, &beeper);  // position 1, the top of the chain
//   beeper.Ask();                      // machine.INTPending rises
//   // The processor's acknowledge in mode 2: the device the line is up for.
//   DaisyChainDevice* asking = AskingDevice(machine.Priority);  // &beeper
//   const int vector = asking->DeviceVector();
//   machine.ChainChanged();            // under service: the line falls
//   // Its RETI ends the service in progress that ranks highest.
//   FirstInChain(machine.Priority, [](const DaisyChainDevice& d) { return d.INTUnderService(); })->ReleaseINT();
//
// The chain keeps no state of its own. An enable runs down it: the device
// at the top receives True (IEI), and each device passes on what it
// receives (IEO) while it neither has a request nor is under service, and
// False while it has or is. So a device's IEI is worked out from the
// positions above it whenever it is asked, and a reset, a closed device or
// a move changes it at once, with nothing to settle. The processor's
// interrupt line is the chain's answer too (ChainInterruptLine); the
// machine keeps it for the processor's sake and works it out again after
// every change (Machine::ChainChanged).
//
// Inside a device its interrupt sources form the same chain, in the
// device's own order (a counter/timer or parallel channel is one source; a
// serial channel's receiver ranks above its transmitter), so the whole
// chain is the sources ranked by position and then by their order: a
// source asks while it is pending and nothing ranked above it is pending or
// in service, its own service included; the acknowledge takes the source
// that asks, and it alone, and a RETI ends the highest-ranked service in
// progress. A device answers for its sources: it is pending while one of
// them asks as far as the device goes, and under service while one of them
// is in service.
#include "machine/shared_tables.h"

namespace tessera {

// A member of the chain: a device that can request interrupts and that the
// processor acknowledges and releases. A device on the bus that takes part
// in the chain is both a BusDevice and a DaisyChainDevice.
//
// A member calls Machine::ChainChanged after every change of its request
// or service that it makes itself (a request, a release, a withdrawal, a
// reset) and after it moved or left the chain. The acknowledge is the
// exception: only the processor's service asks for a vector, and the
// service works the line out once it has the answer.
class DaisyChainDevice {
public:
    // A source of the device asks: it has a request that the processor
    // has not yet acknowledged, and no source of the device ranked as high
    // as it or higher is in service.
    virtual bool INTPending() const = 0;
    // Interrupt acknowledge: marks the source that asks in service and
    // gives its vector byte. Asked only of a device whose INTPending is set.
    virtual int DeviceVector() = 0;
    // A source of the device is in service: it was acknowledged and not
    // yet released.
    virtual bool INTUnderService() const = 0;
    // The end of the service of the device's highest-ranked source in
    // service.
    virtual void ReleaseINT() = 0;

protected:
    // Members are never destroyed through the chain.
    ~DaisyChainDevice() = default;
};

// Whether the device passes on the enable it receives.
inline bool PassesEnable(const DaisyChainDevice& device) { return !device.INTPending() && !device.INTUnderService(); }

// The enable that reaches position: True when every device above it passes.
inline bool ChainEnablesAt(const PriorityChain& priority, int position) {
    for (int p = 1; p < position && p <= DaisyChainPositions; ++p)
        if (const DaisyChainDevice* above = priority(p); above && !PassesEnable(*above)) return false;
    return true;
}

// The device whose request reaches the processor: the first one in the
// chain that is pending or under service, when it is pending; nullptr when
// there is none, or when it is under service and asks for nothing above
// its service. A device outside the chain never counts, since the
// processor could not ask it for a vector.
inline DaisyChainDevice* AskingDevice(const PriorityChain& priority) {
    for (int p = 1; p <= DaisyChainPositions; ++p) {
        if (DaisyChainDevice* device = priority(p)) {
            if (device->INTPending()) return device;
            if (device->INTUnderService()) return nullptr;
        }
    }
    return nullptr;
}

// The processor's interrupt line as the daisy chain drives it: up exactly
// while some device of the chain asks (INTPending) and its IEI is True; a
// request that its own device's service holds back does not raise it.
inline bool ChainInterruptLine(const PriorityChain& priority) { return AskingDevice(priority) != nullptr; }

// The device highest in the daisy chain that passes test; nullptr when none
// does.
inline DaisyChainDevice* FirstInChain(const PriorityChain& priority, bool (*test)(const DaisyChainDevice&)) {
    for (int position = 1; position <= DaisyChainPositions; ++position)
        if (DaisyChainDevice* device = priority(position); device && test(*device)) return device;
    return nullptr;
}

}  // namespace tessera
