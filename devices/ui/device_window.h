#pragma once
// The window of a rack device: a tool window of the frame that shows its
// device and forwards the user's clicks to it. The device itself (its
// registers and its place in the frame's tables) is GUI-free; the window
// owns it and gives everything back when it closes.
//
// The rack makes each kind of device window from the row that the window's
// file registers in its catalogue (devices/ui/rack_catalogue.h); a kind
// that no window has registered is a device not built in this program.
#include <functional>
#include <memory>

#include "devices/device_base.h"
#include "devices/ui/hardware_frame.h"
#include "platform/mdi.h"

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QString;

namespace tessera {

class DeviceWindow : public platform::ChildWindow, protected DeviceView {
    Q_OBJECT
public:
    ~DeviceWindow() override;

    DeviceBase& Device() const { return *device_; }
    HardwareFrame* Hardware() const { return hardware_; }
    // Interrupting devices: the priority list and the reset button.
    PriorityPanel* Priority() const { return priority_; }
    QPushButton* ResetButton() const { return reset_; }
    // The hidden entry box of the panel's value labels; none on a panel
    // without one.
    QLineEdit* EntryBox() const { return entry_; }

    // Opens the entry box over the address label; Enter sets the address
    // (the device masks it).
    void OpenAddressEntry();

protected:
    // device: the device over its machine, not yet loaded. The derived
    // window builds its controls, adds the hardware frame
    // (MakeHardwareFrame, or MakeSideColumn for an interrupting device)
    // and then loads the device (LoadDevice).
    explicit DeviceWindow(std::shared_ptr<DeviceBase> device);
    HardwareFrame* MakeHardwareFrame();

    // How an interrupting device's panel lays out its side column:
    // Stacked puts the hardware frame above the priority list and the reset
    // button, BesideHardware puts them right of it.
    enum class SideColumn { Stacked, BesideHardware };
    // The side column of an interrupting device's panel: the hardware frame,
    // the priority list with its label (at most 1300 twips high) and the
    // reset button "&Törlés", which resets the device; with it the entry
    // box, which the address label's click opens over the label.
    QBoxLayout* MakeSideColumn(InterruptingDevice& device, SideColumn shape);
    void LoadDevice();
    // The caption over an interrupting device's vector lamps: the frame of
    // the counter/timer's and the serial device's vector, the label of each
    // parallel port's. UTF-8.
    static constexpr const char* VectorCaption = "Megszakítás vektor";

    // The entry box opens over a value label (the address, a vector, a
    // time constant): it takes up to four hex digits, turned to upper case;
    // Escape closes it unchanged, Enter closes it and hands its text to the
    // commit given when it opened. It opens at x (window pixels), or
    // covering the whole label when x is negative; from slightly above the
    // label's top.
    void OpenEntry(QWidget* label, int x, std::function<void(const QString&)> commit);
    // A commit that applies the box's text read as hexadecimal; an empty box
    // applies nothing.
    static std::function<void(const QString&)> HexValue(std::function<void(int)> apply);
    // Whether the entry box was last opened over the address label.
    bool EntryOverAddress() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void OnUnload() override;

    void AddressChanged() override;
    void AddressSetChanged() override;
    void PriorityListChanged() override;

private:
    std::shared_ptr<DeviceBase> device_;
    HardwareFrame* hardware_ = nullptr;
    PriorityPanel* priority_ = nullptr;
    QPushButton* reset_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QWidget* entryLabel_ = nullptr;
    std::function<void(const QString&)> commit_;
};

}  // namespace tessera
