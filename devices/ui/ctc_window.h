#pragma once
// CTCObject: the window of a counter/timer device. Four channel frames side
// by side, channel 0 at the left, each with the lamps and captions of its
// control-word bits 7 down to 1, its time-constant and down-counter labels,
// its "CLK/TRG" button and its ZC/TO and INT lamps; between neighbouring
// frames the link picture of the cascade; at the right the vector frame
// "Megszakítás vektor", the hardware frame, the priority list and the reset
// button "&Törlés".
//
// Clicking a lamp or caption turns its bit over; clicking the address, the
// vector or a channel's time-constant or down-counter label opens the entry
// box over it, which takes up to four hex digits: Enter applies them,
// Escape closes it unchanged.
#include <QVector>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "devices/ctc.h"
#include "devices/ui/device_window.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace tessera {

class CTCObject : public DeviceWindow, private CTCView {
    Q_OBJECT
public:
    explicit CTCObject(Machine& machine);
    ~CTCObject() override;

    CTCDevice& CTC() const { return *ctc_; }

    QGroupBox* ChannelFrame(int c) const { return channels_[Slot(c)].frame; }
    // Control-word bit 1 to 7 of channel c.
    PictureBox* ControlLamp(int c, int bit) const { return channels_[Slot(c)].lamps[Bit(bit)]; }
    QLabel* ControlCaption(int c, int bit) const { return channels_[Slot(c)].captions[Bit(bit)]; }
    QLabel* TimeConstantLabel(int c) const { return channels_[Slot(c)].timeConstant; }
    QLabel* DownCounterLabel(int c) const { return channels_[Slot(c)].downCounter; }
    QPushButton* ClockTriggerButton(int c) const { return channels_[Slot(c)].clockTrigger; }
    PictureBox* ZeroCountLamp(int c) const { return channels_[Slot(c)].zeroCount; }
    PictureBox* InterruptLamp(int c) const { return channels_[Slot(c)].interrupt; }
    // The link picture right of channel c (0 to 2); none for another c.
    PictureBox* Link(int c) const {
        return c >= 0 && c < static_cast<int>(links_.size()) ? links_[static_cast<size_t>(c)] : nullptr;
    }

    QGroupBox* VectorFrame() const { return vectorFrame_; }
    // Vector bit 3 to 7.
    PictureBox* VectorLamp(int bit) const { return vectorLamps_[Bit(bit)]; }
    QLabel* VectorLabel() const { return vectorLabel_; }

    EntryTarget CurrentEntryTarget() const {
        return EntryOverAddress() ? EntryTarget{EntryTarget::Field::Address, 0} : entryTarget_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void InterruptLampChanged(int lamp) override;

private:
    struct ChannelControls {
        QGroupBox* frame = nullptr;
        std::array<PictureBox*, 8> lamps{};
        std::array<QLabel*, 8> captions{};
        QLabel* timeConstant = nullptr;
        QLabel* downCounter = nullptr;
        QPushButton* clockTrigger = nullptr;
        PictureBox* zeroCount = nullptr;
        PictureBox* interrupt = nullptr;
    };

    explicit CTCObject(std::shared_ptr<CTCDevice> ctc);
    static size_t Slot(int c) { return static_cast<size_t>(c & (CTCDevice::Channels - 1)); }
    static size_t Bit(int bit) { return static_cast<size_t>(bit & 7); }

    QGroupBox* MakeChannelFrame(int c);
    QGroupBox* MakeVectorFrame();
    // A label that runs action when clicked.
    void OnClick(QLabel* label, std::function<void()> action);
    // Opens the entry box over label for target, left at x (window pixels).
    void OpenEntry(QLabel* label, EntryTarget target, int x);

    void ControlChanged(int c) override;
    void CounterChanged(int c) override;
    void CascadeChanged(int c) override;
    void VectorChanged() override;

    std::shared_ptr<CTCDevice> ctc_;
    std::array<ChannelControls, CTCDevice::Channels> channels_{};
    std::array<PictureBox*, CTCDevice::Channels - 1> links_{};
    QGroupBox* vectorFrame_ = nullptr;
    std::array<PictureBox*, 8> vectorLamps_{};
    QLabel* vectorLabel_ = nullptr;
    EntryTarget entryTarget_;
    std::map<QObject*, std::function<void()>> clicks_;
};

}  // namespace tessera
