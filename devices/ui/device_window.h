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
    PriorityPanel* Priority() const { return priority_; }
    // The hidden entry box of the panel's value labels; none on a panel
    // without one.
    QLineEdit* EntryBox() const { return entry_; }

protected:
    // device: the device over its machine, not yet loaded. The derived
    // window builds its controls, adds the hardware frame
    // (MakeHardwareFrame) and then loads the device (LoadDevice).
    explicit DeviceWindow(std::shared_ptr<DeviceBase> device);
    HardwareFrame* MakeHardwareFrame();
    // Interrupting devices: the priority list with its label.
    PriorityPanel* MakePriorityPanel(InterruptingDevice& device);
    // Interrupting devices: the reset button "&Törlés", which runs reset.
    QPushButton* MakeResetButton(std::function<void()> reset);
    void LoadDevice();

    // The entry box that opens over a value label (the address, a vector, a
    // time constant): it takes up to four hex digits, turned to upper case;
    // Escape closes it unchanged, Enter closes it and hands its text to the
    // commit given when it opened.
    QLineEdit* MakeEntryBox(const QString& name);
    // Opens the box over label, at x (window pixels), or covering the whole
    // label when x is negative; from slightly above the label's top.
    void OpenEntry(QWidget* label, int x, std::function<void(const QString&)> commit);
    // A commit that applies the box's text read as hexadecimal; an empty box
    // applies nothing.
    static std::function<void(const QString&)> HexValue(std::function<void(int)> apply);
    // A click on the hardware frame's address label runs open.
    void OnAddressLabelClick(std::function<void()> open);
    bool eventFilter(QObject* watched, QEvent* event) override;

    void OnUnload() override;

    void AddressChanged() override;
    void AddressSetChanged() override;
    void PriorityListChanged() override;

private:
    std::shared_ptr<DeviceBase> device_;
    HardwareFrame* hardware_ = nullptr;
    PriorityPanel* priority_ = nullptr;
    QLineEdit* entry_ = nullptr;
    std::function<void(const QString&)> commit_;
    std::function<void()> addressClick_;
};

}  // namespace tessera
