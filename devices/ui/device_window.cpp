/*
 * Gives a rack device's window its shared parts: the hardware frame, the priority and reset
 * column, and one entry box that serves whichever value label opened it. A derived window builds
 * its controls and then calls LoadDevice, which makes the window the device's view before loading
 * it. From then on the device's callbacks redraw the shared parts, skipping one the panel was
 * built without. A typed value travels from OpenEntry's stored commit through the event filter to
 * the device.
 */
#include "devices/ui/device_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "number_text/entry_key.h"
#include "number_text/number_parse.h"
#include "platform/entry_keys.h"
#include "platform/twips.h"

namespace tessera {

DeviceWindow::DeviceWindow(std::shared_ptr<DeviceBase> device) : device_(std::move(device)) {
    SetToolWindowStyle(true);
}

DeviceWindow::~DeviceWindow() {
    // The derived window is already destroyed here, so the view is cleared before Unload can call
    // back into it.
    device_->SetView(nullptr);
    // The frame deletes its windows before its workbench, so the tables are
    // still there to give back.
    device_->Unload();
}

HardwareFrame* DeviceWindow::MakeHardwareFrame() {
    hardware_ = new HardwareFrame(*device_, this);
    return hardware_;
}

QBoxLayout* DeviceWindow::MakeSideColumn(InterruptingDevice& device, SideColumn shape) {
    priority_ = new PriorityPanel(device, this);
    priority_->setMaximumHeight(platform::TwipsToPixelsY(1300, this));
    reset_ = new QPushButton(QStringLiteral("&Törlés"), this);
    reset_->setObjectName(QStringLiteral("Reset"));
    // The lambda keeps a bare reference, so device must be the one this window owns or otherwise
    // outlive the button.
    connect(reset_, &QPushButton::clicked, this, [&device] { device.Reset(); });

    auto* chain = new QVBoxLayout;
    chain->addWidget(priority_);
    chain->addWidget(reset_);
    chain->addStretch();
    QBoxLayout* column = chain;
    if (shape == SideColumn::Stacked) {
        chain->insertWidget(0, MakeHardwareFrame());
    } else {
        column = new QHBoxLayout;
        column->addWidget(MakeHardwareFrame());
        column->addLayout(chain);
        column->addStretch();
    }

    // The entry box floats over the label it edits.
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("EnterValue"));
    entry_->setMaxLength(4);
    entry_->setMinimumWidth(entry_->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);
    entry_->installEventFilter(this);
    entry_->hide();
    // Both branches above have made the hardware frame by now; before that hardware_ is null.
    hardware_->AddressLabel()->installEventFilter(this);
    return column;
}

void DeviceWindow::LoadDevice() {
    device_->SetView(this);
    device_->Load();
}

void DeviceWindow::OpenAddressEntry() {
    if (!entry_) return;
    OpenEntry(hardware_->AddressLabel(), -1, HexValue([this](int value) { device_->SetPortAddress(value); }));
}

bool DeviceWindow::EntryOverAddress() const { return hardware_ && entryLabel_ == hardware_->AddressLabel(); }

void DeviceWindow::OpenEntry(QWidget* label, int x, std::function<void(const QString&)> commit) {
    commit_ = std::move(commit);
    entryLabel_ = label;
    // From x, or over the whole label; from slightly above its top down to
    // its bottom at least, so that it covers the label; never past the
    // window's edge.
    const QRect over(label->mapTo(this, QPoint(0, 0)), label->size());
    // A given x uses the minimum width alone. In a window 200 wide, a box 60 wide asked for at x =
    // 150 moves left to 140.
    const int width = std::max(entry_->minimumWidth(), x < 0 ? over.width() : 0);
    const int left = std::max(0, std::min(x < 0 ? over.x() : x, this->width() - width));
    const int top = std::max(0, over.y() - platform::TwipsToPixelsY(60, this));
    // QRect::bottom() is the last row inside the label, hence the + 1: a label at y = 50 and 20
    // high has bottom() 69, and from top = 46 the box is at least 24 high.
    entry_->setGeometry(left, top, width, std::max(entry_->sizeHint().height(), over.bottom() + 1 - top));
    entry_->show();
    entry_->raise();
    entry_->setFocus();
}

std::function<void(const QString&)> DeviceWindow::HexValue(std::function<void(int)> apply) {
    return [apply = std::move(apply)](const QString& text) {
        // At most four hex digits: the device masks the value to its field.
        if (!text.isEmpty()) apply(static_cast<int>(HexToLong(text.toStdString())));
    };
}

bool DeviceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (entry_ && watched == entry_ && event->type() == QEvent::KeyPress) {
        return platform::InPlaceEntryKey(
            *entry_, *static_cast<QKeyEvent*>(event), [](char c) { return FilterEditKey(c, EditRadix::Hex); },
            [this] {
                // The text is taken before clear(), so the commit still gets what was typed while
                // the next opening starts empty.
                entry_->hide();
                const QString text = entry_->text();
                entry_->clear();
                if (commit_) commit_(text);
            });
    }
    // A set entry_ also vouches for hardware_, since MakeSideColumn makes the frame before the
    // box.
    if (entry_ && watched == hardware_->AddressLabel() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OpenAddressEntry();
        return true;
    }
    return platform::ChildWindow::eventFilter(watched, event);
}

// Closing gives the device's places back at once; the destructor calls Unload again, so a second
// call must do no harm.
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
