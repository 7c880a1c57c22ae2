#pragma once
// What every device of the rack shares: its key in Components, its address
// switches and the Set box that claims its ports in OUTPorts, and the steps
// of loading and unloading that give all of these back.
//
// Every device of the rack answers the bus (BusDevice). The interrupting
// devices are members of the interrupt chain as well (DaisyChainDevice,
// devices/interrupting_device.h); the latch is not.
//
// A device is plain state over the frame's Machine; its window is a view
// that reads the state and forwards the user's clicks. The device tells its
// view what to redraw through DeviceView and never calls a view it no longer
// has (the window drops itself with SetView(nullptr) before it goes away).
//
// Life of a device:
//   auto latch = std::make_shared<LatchDevice>(machine);
//   latch->Load();                  // key, Components entry, address 0
//   latch->ClickAddressSwitch(5);   // address 20H
//   latch->ClickAddressSet(true);   // OUTPorts(20H) := latch
//   ...
//   latch->Unload();                // everything given back
#include <cstdint>
#include <string>
#include <vector>

#include "machine/bus_device.h"
#include "machine/machine.h"

namespace tessera {

// A byte in the device panels' format: two upper-case hex digits, a blank
// and the decimal value in parentheses ("F8 (248)", "00 (0)").
std::string DeviceByteText(int value);

// What a device asks its window to redraw. Every default does nothing.
class DeviceView {
public:
    virtual ~DeviceView() = default;
    // Address switches and the address label.
    virtual void AddressChanged() {}
    // The Set box: ticked and enabled.
    virtual void AddressSetChanged() {}
    // The priority list: entries and selection.
    virtual void PriorityListChanged() {}
    // An INT lamp of an interrupting device: one interrupt source's, or the
    // device's only one.
    virtual void InterruptLampChanged(int /*lamp*/) {}
    // The device's own registers (the latch: its lamps and value label).
    virtual void RegistersChanged() {}
};

class DeviceBase : public BusDevice {
public:
    // portCount: 1 (latch) or 4; addressMask: FFH (latch) or FCH.
    DeviceBase(Machine& machine, int portCount, int addressMask);
    ~DeviceBase() override;
    DeviceBase(const DeviceBase&) = delete;
    DeviceBase& operator=(const DeviceBase&) = delete;

    // Loading: takes ComponentCount as the key, joins Components under the
    // key's decimal text, and sets the address 0. Devices add their own steps.
    virtual void Load();
    // Unloading: leaves Components, unticks a ticked Set box (its ports are
    // given back and every device re-checks its box) and ends the device's
    // life, so that links to it (an input peripheral's owner) read empty.
    // An interrupting device also gives back its chain position, when it
    // holds one, so the interrupt line follows what the chain then lets
    // through, and the other interrupting devices rebuild their priority
    // lists; a latch's unloading leaves the lists alone. Does nothing on a
    // device that is not loaded (not yet, or no longer): it runs once.
    void Unload();
    bool Loaded() const { return loaded_; }

    void SetView(DeviceView* view) { view_ = view; }

    std::string ComponentKeyText() const { return std::to_string(componentKey_); }

    // Address switches: switch k is bit k of the address for the latch and
    // bit k + 2 for the four-port devices.
    int SwitchCount() const { return portCount_ == 1 ? 8 : 6; }
    int SwitchBit(int k) const { return portCount_ == 1 ? k : k + 2; }
    bool SwitchOn(int k) const { return (portAddress_ >> SwitchBit(k)) & 1; }
    void ClickAddressSwitch(int k);

    int16_t PortAddress() const { return portAddress_; }
    // Masks the value; a ticked Set box is unticked first (its ports are
    // released); the Set box is enabled when every port of the new address
    // is free. Never claims ports.
    void SetPortAddress(int value);

    // The Set box. Ticking claims every port (only while the box is
    // enabled; otherwise nothing happens), unticking releases them; then
    // every device in Components re-checks its box.
    bool AddressSet() const { return addressSet_; }
    bool AddressSetEnabled() const { return addressSetEnabled_; }
    void ClickAddressSet(bool ticked);

    int PortCount() const { return portCount_; }
    // Whether every port of a device at this base address is free.
    bool PortsFree(int base) const;

    // The rack's housekeeping after any device's Set box changed: an
    // unticked box is enabled exactly when all its ports are free.
    void CheckAddressSet();

protected:
    Machine& machine() const { return machine_; }
    DeviceView* view() const { return view_; }
    // Unloading step after the ports: an interrupting device gives back its
    // chain position, and the others rebuild their priority lists.
    virtual void GiveBackPriority() {}

private:
    void ClaimPorts();
    void ReleaseOwnPorts();
    void RecheckAllAddressSets();

    Machine& machine_;
    const int portCount_;
    const int addressMask_;
    DeviceView* view_ = nullptr;
    bool loaded_ = false;
    bool unloaded_ = false;
    int16_t componentKey_ = 0;
    int16_t portAddress_ = 0;
    bool addressSet_ = false;
    bool addressSetEnabled_ = false;
};

}  // namespace tessera
