#include "devices/ui/virtual_machine_window.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "devices/ui/device_window.h"
#include "frame/ui/main_form.h"
#include "frame/ui/window_registry.h"

namespace tessera {

namespace {
const WindowRegistration registration{WindowKind::VirtualMachine,
                                      [](MainForm& frame) { return new frmVirtualMachine(frame); }};
}  // namespace

frmVirtualMachine::frmVirtualMachine(MainForm& frame) : frame_(frame) {
    setWindowTitle(QStringLiteral("Virtuális gép"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto button = [this, layout](const QString& caption, WindowKind kind, const QString& title) {
        auto* b = new QPushButton(caption, this);
        // The four buttons share the rack's 4530 twips whatever the font.
        b->setMinimumWidth(1);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, kind, title] { CreateDeviceWindow(kind, title); });
        return b;
    };
    ctc_ = button(QStringLiteral("&CTC"), WindowKind::CTCObject, QStringLiteral("CTC"));
    pio_ = button(QStringLiteral("&PIO"), WindowKind::PIOObject, QStringLiteral("PIO"));
    dart_ = button(QStringLiteral("&DART"), WindowKind::DARTObject, QStringLiteral("DART"));
    latch_ = button(QStringLiteral("&LATCH"), WindowKind::LatchObject, QStringLiteral("Latch"));
}

// The rack's size counts its frame in the MDI area, which it has once shown.
void frmVirtualMachine::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    if (sized_) return;
    sized_ = true;
    SetOuterSizeTwips(4530, 900);
}

QWidget* frmVirtualMachine::CreateDeviceWindow(WindowKind kind, const QString& title) {
    return frame_.AddNewWindow(kind, title);
}

}  // namespace tessera
