#include "devices/ui/device_window.h"

#include "frame/ui/main_form.h"

namespace tessera {

DeviceWindow::DeviceWindow(Machine& machine, std::shared_ptr<DeviceBase> device)
    : frameMachine_(Frame() != nullptr && &Frame()->machine() == &machine), device_(std::move(device)) {
    SetToolWindowStyle(true);
}

DeviceWindow::~DeviceWindow() {
    device_->SetView(nullptr);
    // The frame's machine goes with the frame: a window deleted after it
    // (a test that drops the frame with devices open) leaves the tables alone.
    if (frameMachine_ && Frame() == nullptr) device_->Abandon();
    device_->Unload();
}

HardwareFrame* DeviceWindow::MakeHardwareFrame() {
    hardware_ = new HardwareFrame(*device_, this);
    return hardware_;
}

PriorityPanel* DeviceWindow::MakePriorityPanel(InterruptingDevice& device) {
    priority_ = new PriorityPanel(device, this);
    return priority_;
}

void DeviceWindow::LoadDevice() {
    device_->SetView(this);
    device_->Load();
}

void DeviceWindow::OnUnload() { device_->Unload(); }

void DeviceWindow::AddressChanged() {
    if (hardware_) hardware_->RedrawAddress();
}

void DeviceWindow::AddressSetChanged() {
    if (hardware_) hardware_->RedrawAddressSet();
}

void DeviceWindow::PriorityListChanged() {
    if (priority_) priority_->RedrawList();
}

}  // namespace tessera
