#include "devices/ui/virtual_machine_window.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "devices/ui/device_window.h"
#include "frame/ui/main_form.h"
#include "frame/ui/window_registry.h"
#include "platform/message_box.h"

namespace tessera {

namespace {
const WindowRegistration registration{windows::VirtualMachine, [] { return new frmVirtualMachine; }};
}  // namespace

frmVirtualMachine::frmVirtualMachine() {
    setWindowTitle(QStringLiteral("Virtuális gép"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto button = [this, layout](const QString& caption, const char* windowName, const QString& title) {
        auto* b = new QPushButton(caption, this);
        // The four buttons share the rack's 4530 twips whatever the font.
        b->setMinimumWidth(1);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [windowName, title] { CreateDeviceWindow(windowName, title); });
        return b;
    };
    ctc_ = button(QStringLiteral("&CTC"), windows::CTCObject, QStringLiteral("CTC"));
    pio_ = button(QStringLiteral("&PIO"), windows::PIOObject, QStringLiteral("PIO"));
    dart_ = button(QStringLiteral("&DART"), windows::DARTObject, QStringLiteral("DART"));
    latch_ = button(QStringLiteral("&LATCH"), windows::LatchObject, QStringLiteral("Latch"));
}

// The rack's size counts its frame in the MDI area, which it has once shown.
void frmVirtualMachine::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    if (sized_) return;
    sized_ = true;
    SetOuterSizeTwips(4530, 900);
}

QWidget* frmVirtualMachine::CreateDeviceWindow(const char* windowName, const QString& title) {
    MainForm* frame = Frame();
    if (!frame) return nullptr;
    const WindowFactory factory = FindWindowFactory(windowName);
    if (!factory) {
        platform::MsgBox(WindowNotBuiltText(title), platform::MsgButtons::OK, platform::MsgIcon::Information);
        return nullptr;
    }
    QWidget* w = factory();
    if (w) frame->AddChild(w);
    return w;
}

}  // namespace tessera
