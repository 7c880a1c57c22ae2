/*
 * Builds the device rack, a window with one button for each catalogue row, and registers it so the
 * frame can open it by kind. The constructor keeps its own rows and wires each button to
 * CreateDeviceWindow, which looks the row up again at every press, runs its factory and hands the
 * new window to the frame. Because of that late lookup, a factory replaced through
 * SetDeviceFactory takes effect at the next press.
 */
#include "devices/ui/virtual_machine_window.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "devices/ui/device_window.h"
#include "frame/ui/main_form.h"
#include "frame/ui/shared_captions.h"
#include "frame/ui/window_registry.h"

namespace tessera {

namespace {
const WindowRegistration registration{WindowKind::VirtualMachine,
                                      [](MainForm& frame) { return new frmVirtualMachine(frame); }};
}  // namespace

frmVirtualMachine::frmVirtualMachine(MainForm& frame) : frame_(frame), rows_(RackCatalogue::All()) {
    setWindowTitle(QString::fromUtf8(LocalisedTexts::VirtualMachineWindowCaption));
    // Its size is fixed: a frame without minimise and maximise buttons.
    SetToolWindowStyle(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The map is walked in key order, so the order of the RackDevice values sets the order of the
    // buttons from left to right.
    for (const auto& [kind, row] : rows_) {
        auto* b = new QPushButton(QString::fromUtf8(row.button), this);
        // The buttons share the rack's 4530 twips whatever the font.
        b->setMinimumWidth(1);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, kind] { CreateDeviceWindow(kind); });
        buttons_[kind] = b;
    }
}

// The rack's size counts its frame in the MDI area, which it has once shown.
void frmVirtualMachine::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    // Show events come again after each hide, so sized_ limits the sizing to the first one.
    if (sized_) return;
    sized_ = true;
    SetFixedOuterSizeTwips(4530, 900);
}

QPushButton* frmVirtualMachine::Button(RackDevice kind) const {
    auto it = buttons_.find(kind);
    return it == buttons_.end() ? nullptr : it->second;
}

DeviceWindow* frmVirtualMachine::CreateDeviceWindow(RackDevice kind) {
    auto it = rows_.find(kind);
    if (it == rows_.end()) return nullptr;
    const RackRow& row = it->second;
    const QString name = QString::fromUtf8(row.name);
    // An empty factory and one that returns null end alike: the failure is reported and nothing is
    // added to the frame.
    DeviceWindow* w = row.make ? row.make(frame_.machine(), frame_) : nullptr;
    if (!w) {
        ReportWindowNotBuilt(name);
        return nullptr;
    }
    w->setWindowTitle(name);
    frame_.AddChild(w);
    return w;
}

void frmVirtualMachine::SetDeviceFactory(RackDevice kind, DeviceWindowFactory make) {
    auto it = rows_.find(kind);
    if (it != rows_.end()) it->second.make = std::move(make);
}

}  // namespace tessera
