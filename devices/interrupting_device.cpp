#include "devices/interrupting_device.h"

namespace tessera {

InterruptingDevice::InterruptingDevice(Machine& machine, int channelCount, int lampCount)
    : DeviceBase(machine, 4, 0xFC), channelCount_(channelCount), lampCount_(lampCount) {}

// Unloading here, while the device is still whole, gives back its chain
// position as well as its ports.
InterruptingDevice::~InterruptingDevice() { Unload(); }

void InterruptingDevice::Load() {
    if (Loaded()) return;
    DeviceBase::Load();
    if (!Loaded()) return;
    Reset();
    FillPriorityList();
    priorityPosition_ = NoPriorityPosition;
    if (!priorityEntries_.empty()) ChoosePriorityEntry(0);
}

// ---------------------------------------------------------------------------
// Priority list

void InterruptingDevice::FillPriorityList() {
    rebuilding_ = true;
    priorityEntries_.clear();
    selectedEntry_ = -1;
    for (int p = 1; p <= DaisyChainPositions; ++p) {
        const DaisyChainDevice* holder = machine().Priority(p);
        if (holder == nullptr || holder == this) priorityEntries_.push_back(p);
        if (holder == this) selectedEntry_ = static_cast<int>(priorityEntries_.size()) - 1;
    }
    rebuilding_ = false;
    if (view()) view()->PriorityListChanged();
}

void InterruptingDevice::ChoosePriorityEntry(int index) {
    if (rebuilding_ || !Loaded()) return;
    if (index < 0 || index >= static_cast<int>(priorityEntries_.size())) return;
    const int position = priorityEntries_[static_cast<size_t>(index)];
    const DaisyChainDevice* holder = machine().Priority(position);
    if (holder != nullptr && holder != this) {
        // The list is out of date: never take a position from another device.
        FillPriorityList();
        return;
    }
    selectedEntry_ = index;
    if (HoldsPosition()) machine().Priority.Set(priorityPosition_, nullptr);
    priorityPosition_ = static_cast<int16_t>(position);
    machine().Priority.Set(position, this);
    // What the device blocked or let through now counts at its new place.
    machine().ChainChanged();
    if (view()) view()->PriorityListChanged();
    RebuildOtherPriorityLists();
}

void InterruptingDevice::CheckPrioritySelection() { FillPriorityList(); }

void InterruptingDevice::RebuildOtherPriorityLists() {
    // Components holds bus devices; those of the chain rebuild their lists.
    for (BusDevice* device : machine().Components.InOrder())
        if (auto* other = dynamic_cast<InterruptingDevice*>(device); other && other != this)
            other->CheckPrioritySelection();
}

void InterruptingDevice::GiveBackPriority() {
    if (HoldsPosition()) {
        machine().Priority.Set(priorityPosition_, nullptr);
        // The device is out of the chain: whatever it blocked or asked for
        // goes with it.
        machine().ChainChanged();
    }
    RebuildOtherPriorityLists();
}

// ---------------------------------------------------------------------------
// Daisy chain

void InterruptingDevice::SetLamp(int lamp, bool lit) {
    lamps_[Slot(lamp)] = lit;
    if (view()) view()->InterruptLampChanged(lamp);
}

int InterruptingDevice::FirstMarked(const std::array<bool, MaxChannels>& marks) const {
    for (int c = 0; c < channelCount_; ++c)
        if (marks[Slot(c)]) return c;
    return -1;
}

bool InterruptingDevice::INTPending() const {
    const int pending = FirstPending();
    if (pending < 0) return false;
    const int inService = FirstInService();
    return inService < 0 || pending < inService;
}

void InterruptingDevice::RequestInterrupt(int c) {
    if (c < 0 || c >= channelCount_) return;
    SetLamp(LampOf(c), true);
    channelPending_[Slot(c)] = true;
    machine().ChainChanged();
}

int InterruptingDevice::DeviceVector() {
    // The processor asks only a device that asks; anything else is
    // answered without touching the state.
    if (!INTPending()) return ChannelVector(0) & 0xFF;
    const int c = FirstPending();
    SetLamp(LampOf(c), false);
    channelPending_[Slot(c)] = false;
    channelInService_[Slot(c)] = true;
    // The line is the processor's to work out: its service does so once it
    // has the answer.
    return ChannelVector(c) & 0xFF;
}

void InterruptingDevice::ReleaseINT() {
    const int c = FirstInService();
    if (c < 0) return;
    channelInService_[Slot(c)] = false;
    machine().ChainChanged();
}

void InterruptingDevice::WithdrawRequest(int c) {
    if (c < 0 || c >= channelCount_ || !channelPending_[Slot(c)]) return;
    channelPending_[Slot(c)] = false;
    bool lampStillLit = false;
    for (int other = 0; other < channelCount_; ++other)
        if (channelPending_[Slot(other)] && LampOf(other) == LampOf(c)) lampStillLit = true;
    if (!lampStillLit) SetLamp(LampOf(c), false);
    machine().ChainChanged();
}

void InterruptingDevice::Reset() { ResetInterruptState(); }

void InterruptingDevice::ResetInterruptState() {
    channelPending_.fill(false);
    channelInService_.fill(false);
    for (int lamp = 0; lamp < lampCount_; ++lamp) SetLamp(lamp, false);
    // Its requests and services end with the reset, and the devices below
    // it may ask again.
    machine().ChainChanged();
}

}  // namespace tessera
