#include "devices/ui/hardware_frame.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/twips.h"

namespace tessera {

HardwareFrame::HardwareFrame(DeviceBase& device, QWidget* parent)
    : QGroupBox(QStringLiteral("Eszköz"), parent), device_(device) {
    auto* layout = new QGridLayout(this);
    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(2);
    const int count = device_.SwitchCount();
    switches_.resize(count);
    for (int k = count - 1; k >= 0; --k) {
        auto* box = new PictureBox(this);
        box->setObjectName(QStringLiteral("AddressSwitch%1").arg(k));
        switches_[k] = box;
        switchRow->addWidget(box);
        connect(box, &PictureBox::clicked, this, [this, k] { device_.ClickAddressSwitch(k); });
    }
    switchRow->addStretch();
    layout->addLayout(switchRow, 0, 0, 1, 2);

    decoderLabel_ = new QLabel(QStringLiteral("Címdekóder"), this);
    addressLabel_ = new QLabel(this);
    addressLabel_->setObjectName(QStringLiteral("AddressLabel"));
    MakeByteLabel(addressLabel_);
    // One line, however tall the frame is made beside a longer neighbour.
    addressLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(decoderLabel_, 1, 0);
    layout->addWidget(addressLabel_, 1, 1);

    addressSet_ = new QCheckBox(QStringLiteral("&Beállít"), this);
    // As wide as its caption plus room for the box itself, and never
    // narrower than this system draws box and caption.
    addressSet_->setFixedWidth(
        std::max(platform::TwipsToPixelsX(
                     platform::TextWidthTwips(addressSet_->font(), addressSet_->text().remove('&'), this) + 250, this),
                 addressSet_->sizeHint().width()));
    layout->addWidget(addressSet_, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
    // The model decides: a refused tick (the box was disabled meanwhile)
    // is drawn back unticked.
    connect(addressSet_, &QCheckBox::clicked, this, [this](bool checked) {
        device_.ClickAddressSet(checked);
        RedrawAddressSet();
    });

    RedrawAddress();
    RedrawAddressSet();
}

void HardwareFrame::RedrawAddress() {
    for (int k = 0; k < switches_.size(); ++k)
        switches_[k]->Show(device_.SwitchOn(k) ? DevicePicture::DIPon : DevicePicture::DIPoff);
    addressLabel_->setText(QString::fromStdString(DeviceByteText(device_.PortAddress())));
}

void HardwareFrame::RedrawAddressSet() {
    const QSignalBlocker block(addressSet_);
    addressSet_->setChecked(device_.AddressSet());
    addressSet_->setEnabled(device_.AddressSet() || device_.AddressSetEnabled());
}

PriorityPanel::PriorityPanel(InterruptingDevice& device, QWidget* parent) : QWidget(parent), device_(device) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    caption_ = new QLabel(QStringLiteral("Prioritás"), this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(caption_);
    layout->addWidget(list_);
    // A selection by click or by keyboard moves the device.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) device_.ChoosePriorityEntry(row);
        RedrawList();
    });
    RedrawList();
}

void PriorityPanel::RedrawList() {
    const QSignalBlocker block(list_);
    const std::vector<int>& entries = device_.PriorityEntries();
    // Refill only when the entries changed: the list may be redrawn from
    // inside its own selection signal.
    bool same = list_->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < list_->count(); ++i) same = list_->item(i)->text() == QString::number(entries[i]);
    if (!same) {
        list_->clear();
        for (int position : entries) list_->addItem(QString::number(position));
    }
    list_->setCurrentRow(device_.SelectedPriorityEntry());
}

}  // namespace tessera
