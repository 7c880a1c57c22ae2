#pragma once
// The common part of the counter/timer, parallel and serial devices: four
// ports, a position in the interrupt daisy chain Priority, and the chain's
// request, acknowledge, release and reset rules over up to four interrupt
// sources, which the chain's marks call channels (ChannelPending,
// ChannelInService). A counter/timer or parallel channel is one source; the
// serial device's four are the receiver and the transmitter of each of its
// two channels. Source 0 has the highest priority inside a device.
//
// The chain (machine/daisy_chain.h): the devices in Priority, in increasing
// position order. A device's IEI is True when every device above it passes
// the enable on, and its IEO is its IEI while it is neither pending nor
// under service; both are worked out from the positions when asked, so a
// reset, a closed device or a move changes them at once. The processor's
// INTPending line is up while a device in the chain is pending with a True
// IEI; the device has the machine work it out again after each change that
// it makes to its request or service (a request, a release, a withdrawal, a
// reset) and after it moved or left the chain. So no request outlives the
// device that made it, and no device waits behind one that has gone.
//
// A device keeps only what each source is: pending (it asked and was not
// yet acknowledged) and in service (acknowledged and not yet released).
// What the chain asks of the device follows from these: it is under service
// while a source is in service, and pending while a source asks, that is
// while the first pending source ranks above every source in service. A
// source's own service holds it back as a higher one's does; it may
// interrupt only the services of lower sources. So a device whose sources
// have nothing pending and nothing in service is idle, however it came to
// be so.
//
// A concrete device states its source count and forms its vector byte
// (ChannelVector); it calls RequestInterrupt when a source has an
// interrupt condition, and Reset from its reset button.
#include <array>
#include <vector>

#include "devices/device_base.h"
#include "machine/daisy_chain.h"

namespace tessera {

// The caption beside the lamp of a device's interrupt enable bit, while it
// is set and while it is clear: bit 7 of a counter/timer channel's control
// word and of a parallel port's interrupt control word. UTF-8.
inline constexpr const char* InterruptEnabledCaption = "INT engedélyezve";
inline constexpr const char* InterruptDisabledCaption = "INT tiltva";

class InterruptingDevice : public DeviceBase, public DaisyChainDevice {
public:
    static constexpr int MaxChannels = 4;

    // channelCount: the sources, 2 or 4; lampCount: one INT lamp per
    // source, or one for the whole device.
    InterruptingDevice(Machine& machine, int channelCount, int lampCount);
    ~InterruptingDevice() override;

    // Loading: the common steps, the device reset, and the first free
    // position of the chain (none when all are taken).
    void Load() override;

    // --- Priority list ---------------------------------------------------
    int16_t PriorityPosition() const { return priorityPosition_; }
    // The list's entries (chain positions) and the selected entry's index,
    // -1 when nothing is selected.
    const std::vector<int>& PriorityEntries() const { return priorityEntries_; }
    int SelectedPriorityEntry() const { return selectedEntry_; }
    // The user picks entry index of the list: the device moves to that
    // position and every other device rebuilds its list.
    void ChoosePriorityEntry(int index);
    // The rack's housekeeping after any device moved or left the chain: the
    // list shows the free positions and the device's own.
    void CheckPrioritySelection();

    // --- Daisy chain -----------------------------------------------------
    // A source asks: the first pending source ranks above every source in
    // service.
    bool INTPending() const override;
    // A source is in service.
    bool INTUnderService() const override { return FirstInService() >= 0; }
    // The enable the chain above passes to the device: True at the top of
    // the chain and while the device holds no position.
    bool IEIState() const { return !HoldsPosition() || ChainEnablesAt(machine().Priority, priorityPosition_); }
    // The enable the device passes to the device below it: False while it
    // is pending or under service, or while the chain above blocks it.
    bool IEO() const { return PassesEnable(*this) && IEIState(); }
    // The sources, and the marks of source c.
    int ChannelCount() const { return channelCount_; }
    bool ChannelPending(int c) const { return channelPending_[Slot(c)]; }
    bool ChannelInService(int c) const { return channelInService_[Slot(c)]; }
    bool InterruptLamp(int lamp) const { return lamps_[Slot(lamp)]; }

    // Source c has an interrupt condition and its interrupt is enabled:
    // it is marked pending, and the device asks unless c must wait for the
    // end of its own service or of a higher source's.
    void RequestInterrupt(int c);
    // Interrupt acknowledge: the first pending source, and it alone, goes
    // into service, its lamp out, and its vector byte is the answer. The
    // processor's service, which asks, works the line out afterwards.
    int DeviceVector() override;
    // The end of the service of the first source in service; a source that
    // waited for it may ask now.
    void ReleaseINT() override;

    // The device's reset button (also run while loading): every request
    // and service of the device ends, and the processor's line follows what
    // the chain then lets through. Devices reset their registers too.
    virtual void Reset();

protected:
    // The vector byte of an acknowledged source; called after the source
    // was marked in service.
    virtual int ChannelVector(int c) const = 0;
    // The lamp that shows source c's request.
    int LampOf(int c) const { return lampCount_ == 1 ? 0 : c; }
    // Takes back source c's pending request before it was acknowledged:
    // its mark is cleared, and the device is then what its sources are.
    void WithdrawRequest(int c);
    // The interrupt part of the reset; devices call it from their Reset.
    void ResetInterruptState();
    void GiveBackPriority() override;
    // The source of the highest priority (the lowest number) that is in
    // service; -1 for none. A RETI ends its service.
    int FirstInService() const { return FirstMarked(channelInService_); }

private:
    static size_t Slot(int c) { return static_cast<size_t>(c < 0 ? 0 : c >= MaxChannels ? MaxChannels - 1 : c); }
    // Whether the device has a chain position and the chain still holds it
    // there.
    bool HoldsPosition() const {
        return priorityPosition_ != NoPriorityPosition && machine().Priority(priorityPosition_) == this;
    }
    void RebuildOtherPriorityLists();
    void SetLamp(int lamp, bool lit);
    // The source of the highest priority (the lowest number) that is
    // pending; -1 for none.
    int FirstPending() const { return FirstMarked(channelPending_); }
    // The first source (of the highest priority) that marks holds; -1 for
    // none.
    int FirstMarked(const std::array<bool, MaxChannels>& marks) const;
    void FillPriorityList();

    const int channelCount_;
    const int lampCount_;
    int16_t priorityPosition_ = NoPriorityPosition;
    bool rebuilding_ = false;
    std::vector<int> priorityEntries_;
    int selectedEntry_ = -1;

    std::array<bool, MaxChannels> channelPending_{};
    std::array<bool, MaxChannels> channelInService_{};
    std::array<bool, MaxChannels> lamps_{};
};

}  // namespace tessera
