#pragma once
// The window of a rack device: a tool window of the frame that shows its
// device and forwards the user's clicks to it. The device itself (its
// registers and its place in the frame's tables) is GUI-free; the window
// owns it and gives everything back when it closes.
//
// The rack makes each kind of device window through the frame
// (WindowKind::CTCObject and its kin); a kind that no window has registered
// is a device not built in this program.
#include <functional>
#include <memory>

#include "devices/device_base.h"
#include "devices/ui/hardware_frame.h"
#include "platform/mdi.h"

class QPushButton;

namespace tessera {

class DeviceWindow : public platform::ChildWindow, protected DeviceView {
    Q_OBJECT
public:
    ~DeviceWindow() override;

    DeviceBase& Device() const { return *device_; }
    HardwareFrame* Hardware() const { return hardware_; }
    PriorityPanel* Priority() const { return priority_; }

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

    void OnUnload() override;

    void AddressChanged() override;
    void AddressSetChanged() override;
    void PriorityListChanged() override;

private:
    std::shared_ptr<DeviceBase> device_;
    HardwareFrame* hardware_ = nullptr;
    PriorityPanel* priority_ = nullptr;
};

}  // namespace tessera
