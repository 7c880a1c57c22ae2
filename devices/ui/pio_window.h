#pragma once
// PIOObject: the window of the parallel I/O device, a thin
// view over PIODevice. Port A's frame left, B's right, each with rows of
// lamps for the mode, the direction, the vector, the interrupt control and
// the mask, the Ready/Strobe/INT lamps with the data label, and the
// peripheral list; below them the hardware frame, the priority list, the
// reset button "&Törlés" and the hidden hexadecimal entry box.
//
// The peripheral windows the lists make are windows of the frame, not of
// this one: they stay open when it closes, and a closed peripheral window
// leaves its model attached to the port.
#include <QLabel>
#include <QPointer>
#include <QVector>
#include <array>
#include <memory>

#include "devices/pio.h"
#include "devices/ui/device_window.h"
#include "devices/ui/peripheral_windows.h"
#include "platform/click_label.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;

namespace tessera {

namespace platform {
class MdiFrame;
}

class PIOObject : public DeviceWindow, private PIOView {
    Q_OBJECT
public:
    // frame: where the peripheral windows open; none shows them on their own.
    PIOObject(Machine& machine, platform::MdiFrame* frame);
    ~PIOObject() override;

    PIODevice& PIO() const { return *pio_; }

    // Controls, indexed by port and bit: port p's bit b is p * 8 + b.
    PictureBox* IOControlLED(int i) const { return ioLEDs_[i]; }
    PictureBox* InterruptVectorLED(int i) const { return vectorLEDs_[i]; }
    platform::ClickLabel* InterruptControlLabel(int i) const { return intLabels_[i]; }
    platform::ClickLabel* ModeLabel(int p) const { return modeLabels_[p]; }
    platform::ClickLabel* InterruptValueLabel(int p) const { return vectorValue_[p]; }
    QLabel* ReadyData(int p) const { return readyData_[p]; }
    PictureBox* INTLED(int p) const { return intLED_[p]; }
    QComboBox* PeripheralConnect(int p) const { return connect_[p]; }
    // What the open entry box sets.
    enum class Entry { Address, VectorA, VectorB };
    Entry EnterTarget() const { return EntryOverAddress() ? Entry::Address : target_; }
    // The open window of port p's peripheral, or none.
    PeripheralWindow* PeripheralWindowOf(int p) const { return connect_[p]->Window(); }

    // The vector label's click: opens the entry box for port p's vector.
    void OpenVectorEntry(int p);

protected:
    void RegistersChanged() override;
    void InterruptLampChanged(int lamp) override;

private:
    PIOObject(std::shared_ptr<PIODevice> pio, platform::MdiFrame* frame);

    // A row of register lamps: the register, its lowest bit shown, where
    // the lamps are kept and the lamps' name.
    struct LampRow {
        PIODevice::Row row;
        int from;
        QVector<PictureBox*>* lamps;
        const char* name;
    };
    // Port p's frame, built from the steps below in their order.
    QGroupBox* MakePort(int p);
    PictureBox* MakeRegisterLamp(QGroupBox* box, int p, int b, const LampRow& row);
    QHBoxLayout* MakeLampRow(QGroupBox* box, int p, const LampRow& row);
    QHBoxLayout* MakeModeRow(QGroupBox* box, int p);
    QHBoxLayout* MakeVectorRow(QGroupBox* box, int p);
    QGridLayout* MakeInterruptControlRows(QGroupBox* box, int p);
    QHBoxLayout* MakeHandshakeRow(QGroupBox* box, int p);
    PeripheralConnectList* MakeConnectList(QGroupBox* box, int p);

    void HandshakeChanged(int p) override;
    void PeripheralChanged(int p) override;

    std::shared_ptr<PIODevice> pio_;
    platform::MdiFrame* frame_;
    QVector<PictureBox*> modeLEDs_, ioLEDs_, vectorLEDs_, intLEDs_, maskLEDs_;
    QVector<platform::ClickLabel*> intLabels_;
    std::array<platform::ClickLabel*, 2> modeLabels_{}, vectorValue_{};
    std::array<PictureBox*, 2> readyLED_{}, strobeLED_{}, intLED_{};
    std::array<QLabel*, 2> readyData_{};
    std::array<PeripheralConnectList*, 2> connect_{};
    Entry target_ = Entry::Address;
};

}  // namespace tessera
