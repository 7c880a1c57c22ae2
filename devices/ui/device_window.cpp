#include "devices/ui/device_window.h"

#include <QPushButton>
#include <utility>


namespace tessera {

DeviceWindow::DeviceWindow(std::shared_ptr<DeviceBase> device) : device_(std::move(device)) {
    SetToolWindowStyle(true);
}

DeviceWindow::~DeviceWindow() {
    device_->SetView(nullptr);
    // The frame deletes its windows before its workbench, so the tables are
    // still there to give back.
    device_->Unload();
}

HardwareFrame* DeviceWindow::MakeHardwareFrame() {
    hardware_ = new HardwareFrame(*device_, this);
    return hardware_;
}

QPushButton* DeviceWindow::MakeResetButton(std::function<void()> reset) {
    auto* button = new QPushButton(QStringLiteral("&Törlés"), this);
    button->setObjectName(QStringLiteral("Reset"));
    connect(button, &QPushButton::clicked, this, std::move(reset));
    return button;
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
