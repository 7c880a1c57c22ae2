#pragma once
// DARTObject: the window of the serial device, a thin view over
// DARTDevice. The tabs "A csatorna" and "B csatorna" choose the channel
// whose registers the seven frames show (RR0, RR1, WR0, WR1, WR3, WR4 and
// WR5, eight lamps each with bit 7 at the top, their captions and the names
// of the multi-bit fields); beside them the vector frame, the data label,
// the shown channel's input ("Bemenet") and output ("Kimenet") peripheral
// lists, the INT lamp, the hardware frame, the priority list, the reset
// button "&Törlés" and the hidden entry box for the address and the vector.
//
// Clicking a lamp turns its bit over through the device (a WR0 lamp is a WR0
// write, whose command runs); switching tabs changes nothing in the device.
// The peripheral windows open in the frame and outlive this window.
#include <QPointer>
#include <array>
#include <memory>

#include "devices/dart.h"
#include "devices/ui/device_window.h"
#include "devices/ui/peripheral_windows.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;

namespace tessera {

namespace platform {
class ClickLabel;
class MdiFrame;
}  // namespace platform

class DARTObject : public DeviceWindow, private DARTView {
    Q_OBJECT
public:
    // frame: where the peripheral windows open; none shows them on their own.
    DARTObject(Machine& machine, platform::MdiFrame* frame);
    ~DARTObject() override;

    DARTDevice& DART() const { return *dart_; }

    QTabBar* Tabs() const { return tabs_; }
    // The channel whose registers and lists are shown (the tab's index).
    int ShownChannel() const { return channel_; }

    // Lamp k = r * 8 + bit of register r (in DARTReg order), and its label
    // (none for a lamp that never has one).
    PictureBox* CCWLED(int k) const { return lamps_[Slot(k)]; }
    QLabel* CCWLabel(int k) const { return labels_[Slot(k)]; }
    QGroupBox* RegisterFrame(DARTReg r) const { return frames_[static_cast<size_t>(r)]; }

    QGroupBox* VectorFrame() const { return vectorFrame_; }
    // Vector bit 1 to 7.
    PictureBox* IntVector(int bit) const { return vectorLamps_[static_cast<size_t>(bit & 7)]; }
    platform::ClickLabel* VectorLabel() const { return vectorLabel_; }
    QLabel* DataLabel() const { return dataLabel_; }
    PictureBox* INTLED() const { return intLED_; }

    // Channel ch's lists; only the shown channel's are visible.
    QComboBox* PeripheralConnect(int ch) const { return inputList_[Channel(ch)]; }
    QComboBox* OutputPeripheralConnect(int ch) const { return outputList_[Channel(ch)]; }
    // The open windows of channel ch's peripherals, or none.
    PeripheralWindow* InputWindowOf(int ch) const { return inputList_[Channel(ch)]->Window(); }
    PeripheralWindow* OutputWindowOf(int ch) const { return outputList_[Channel(ch)]->Window(); }

    enum class Entry { Address, Vector };
    // What the open entry box sets.
    Entry EnterTarget() const { return EntryOverAddress() ? Entry::Address : target_; }
    // The vector label's click: opens the entry box for the vector.
    void OpenVectorEntry();

protected:
    void InterruptLampChanged(int lamp) override;

private:
    DARTObject(std::shared_ptr<DARTDevice> dart, platform::MdiFrame* frame);
    static size_t Slot(int k) { return static_cast<size_t>(k) % (DARTRegisterCount * 8); }
    static size_t Channel(int ch) { return static_cast<size_t>(ch & 1); }

    QWidget* MakeRegisters();
    QGroupBox* MakeRegisterFrame(DARTReg r);
    QGroupBox* MakeVectorFrame();
    QWidget* MakeLists();
    void SelectTab(int index);

    void RegisterChanged(int ch, DARTReg r) override;
    void DataChanged(int ch) override;
    void VectorChanged() override;
    void PeripheralChanged(int ch) override;

    std::shared_ptr<DARTDevice> dart_;
    platform::MdiFrame* frame_;
    int channel_ = 0;
    QTabBar* tabs_ = nullptr;
    std::array<QGroupBox*, DARTRegisterCount> frames_{};
    std::array<PictureBox*, DARTRegisterCount * 8> lamps_{};
    std::array<QLabel*, DARTRegisterCount * 8> labels_{};
    QGroupBox* vectorFrame_ = nullptr;
    std::array<PictureBox*, 8> vectorLamps_{};
    platform::ClickLabel* vectorLabel_ = nullptr;
    QLabel* dataLabel_ = nullptr;
    PictureBox* intLED_ = nullptr;
    std::array<PeripheralConnectList*, DARTDevice::Channels> inputList_{}, outputList_{};
    Entry target_ = Entry::Address;
};

}  // namespace tessera
