#include "devices/device_base.h"

#include <string>

#include "number_text/hex.h"

namespace tessera {

std::string DeviceByteText(int value) {
    return Hex2(static_cast<uint32_t>(value)) + " (" + std::to_string(value & 0xFF) + ")";
}

DeviceBase::DeviceBase(Machine& machine, int portCount, int addressMask)
    : machine_(machine), portCount_(portCount), addressMask_(addressMask) {}

DeviceBase::~DeviceBase() { Unload(); }

void DeviceBase::Load() {
    if (loaded_ || unloaded_) return;
    loaded_ = true;
    componentKey_ = machine_.ComponentCount;
    machine_.Components.Add(ComponentKeyText(), this);
    machine_.ComponentCount = static_cast<int16_t>(machine_.ComponentCount + 1);
    SetPortAddress(0);
}

void DeviceBase::Unload() {
    if (!loaded_ || unloaded_) return;
    unloaded_ = true;
    machine_.Components.Remove(ComponentKeyText());
    if (addressSet_) ClickAddressSet(false);
    GiveBackPriority();
    loaded_ = false;
    // Input peripherals and other holders of a link to this device stop
    // reaching it from now on.
    Life().End();
}

void DeviceBase::ClickAddressSwitch(int k) {
    if (k < 0 || k >= SwitchCount()) return;
    const int bit = 1 << SwitchBit(k);
    SetPortAddress((portAddress_ & bit) ? portAddress_ - bit : portAddress_ + bit);
}

void DeviceBase::SetPortAddress(int value) {
    value &= addressMask_;
    if (addressSet_) {
        ClickAddressSet(false);
        ReleaseOwnPorts();
    }
    addressSetEnabled_ = PortsFree(value);
    portAddress_ = static_cast<int16_t>(value);
    if (view_) view_->AddressChanged();
    if (view_) view_->AddressSetChanged();
}

bool DeviceBase::PortsFree(int base) const {
    for (int p = base; p < base + portCount_; ++p)
        if (machine_.OUTPorts(p) != nullptr) return false;
    return true;
}

void DeviceBase::ClickAddressSet(bool ticked) {
    if (ticked == addressSet_) return;
    // A box can only be ticked while it is enabled, so a claim never takes a
    // port from another device; a closed device claims nothing.
    if (ticked && !(loaded_ && addressSetEnabled_ && PortsFree(portAddress_))) return;
    addressSet_ = ticked;
    if (ticked)
        ClaimPorts();
    else
        ReleaseOwnPorts();
    if (view_) view_->AddressSetChanged();
    RecheckAllAddressSets();
}

void DeviceBase::CheckAddressSet() {
    if (addressSet_) return;
    const bool enabled = PortsFree(portAddress_);
    if (enabled == addressSetEnabled_) return;
    addressSetEnabled_ = enabled;
    if (view_) view_->AddressSetChanged();
}

void DeviceBase::ClaimPorts() {
    for (int p = portAddress_; p < portAddress_ + portCount_; ++p) machine_.OUTPorts.Set(p, this);
}

// A port that another device has taken since is left to that device.
void DeviceBase::ReleaseOwnPorts() {
    for (int p = portAddress_; p < portAddress_ + portCount_; ++p)
        if (machine_.OUTPorts(p) == this) machine_.OUTPorts.Set(p, nullptr);
}

void DeviceBase::RecheckAllAddressSets() {
    // Components holds bus devices; those of the rack re-check their box.
    for (BusDevice* device : machine_.Components.InOrder())
        if (auto* rackDevice = dynamic_cast<DeviceBase*>(device)) rackDevice->CheckAddressSet();
}

}  // namespace tessera
