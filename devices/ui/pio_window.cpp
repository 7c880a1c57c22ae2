#include "devices/ui/pio_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/ui/rack_catalogue.h"

namespace tessera {

namespace {
const RackRegistration registration{RackDevice::PIO, {"&PIO", "PIO", [](Machine& machine, platform::MdiFrame& frame) {
                                                          return new PIOObject(machine, &frame);
                                                      }}};

const char* const kModeTexts[4] = {"Mode: Kimenet (0)", "Mode: Bemenet (1)", "Mode: Kétirányú (2)",
                                   "Mode: Bit vezérlés (3)"};
const char* const kIntSet[4] = {"Maszk következik", "Aktív H szint", "ÉS művelet", "INT engedélyezve"};
const char* const kIntClear[4] = {"Nem maszk következik", "Aktív L szint", "VAGY művelet", "INT tiltva"};

}  // namespace

PIOObject::PIOObject(Machine& machine, platform::MdiFrame* frame)
    : PIOObject(std::make_shared<PIODevice>(machine), frame) {}

PIOObject::PIOObject(std::shared_ptr<PIODevice> pio, platform::MdiFrame* frame)
    : DeviceWindow(pio), pio_(std::move(pio)), frame_(frame) {
    for (auto* v : {&modeLEDs_, &ioLEDs_, &vectorLEDs_, &intLEDs_, &maskLEDs_}) v->resize(16);
    intLabels_.resize(16);

    auto* layout = new QVBoxLayout(this);
    auto* ports = new QHBoxLayout;
    ports->addWidget(MakePort(0));
    ports->addWidget(MakePort(1));
    layout->addLayout(ports);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(MakeHardwareFrame());
    auto* right = new QVBoxLayout;
    right->addWidget(MakePriorityPanel(*pio_));
    reset_ = MakeResetButton([this] { pio_->Reset(); });
    right->addWidget(reset_);
    right->addStretch();
    bottom->addLayout(right);
    bottom->addStretch();
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    MakeEntryBox(QStringLiteral("EnterValue"));
    OnAddressLabelClick([this] { OpenAddressEntry(); });

    pio_->SetPIOView(this);
    LoadDevice();
    for (int p = 0; p < 2; ++p) HandshakeChanged(p);
    RegistersChanged();
}

PIOObject::~PIOObject() { pio_->SetPIOView(nullptr); }

QGroupBox* PIOObject::MakePort(int p) {
    auto* box = new QGroupBox(p == 0 ? QStringLiteral("A port") : QStringLiteral("B port"), this);
    box->setObjectName(p == 0 ? QStringLiteral("PortA") : QStringLiteral("PortB"));
    auto* grid = new QVBoxLayout(box);
    const auto lampRow = [&](QVector<PictureBox*>& lamps, int from, PIODevice::Row row, const QString& name) {
        auto* r = new QHBoxLayout;
        r->setSpacing(3);
        for (int b = 7; b >= 0; --b) {
            if (b < from) {
                r->addSpacing(DevicePixmap(DevicePicture::LEDoff).width() + 3);
                continue;
            }
            auto* lamp = new PictureBox(box);
            lamp->setObjectName(QStringLiteral("%1%2").arg(name).arg(p * 8 + b));
            lamps[p * 8 + b] = lamp;
            r->addWidget(lamp);
            connect(lamp, &PictureBox::clicked, this, [this, row, p, b] { pio_->ClickRegisterBit(row, p, b); });
        }
        return r;
    };

    // Mode
    auto* mode = new QHBoxLayout;
    for (int b = 7; b >= 6; --b) {
        auto* lamp = new PictureBox(box);
        lamp->setObjectName(QStringLiteral("ModeLEDs%1").arg(p * 8 + b));
        modeLEDs_[p * 8 + b] = lamp;
        mode->addWidget(lamp);
        connect(lamp, &PictureBox::clicked, this, [this, p, b] { pio_->ClickRegisterBit(PIODevice::Row::Mode, p, b); });
    }
    modeLabels_[p] = new platform::ClickLabel(QString::fromUtf8(kModeTexts[1]), box);
    modeLabels_[p]->setObjectName(QStringLiteral("ModeLabel%1").arg(p));
    FitLabelToTexts(modeLabels_[p], {QString::fromUtf8(kModeTexts[0]), QString::fromUtf8(kModeTexts[1]),
                                     QString::fromUtf8(kModeTexts[2]), QString::fromUtf8(kModeTexts[3])});
    connect(modeLabels_[p], &platform::ClickLabel::clicked, this, [this, p] { pio_->ClickModeLabel(p); });
    mode->addWidget(modeLabels_[p]);
    mode->addStretch();
    grid->addLayout(mode);

    grid->addWidget(new QLabel(QStringLiteral("I/O regiszter vezérlés"), box));
    grid->addLayout(lampRow(ioLEDs_, 0, PIODevice::Row::IOControl, QStringLiteral("IOControlLEDs")));

    grid->addWidget(new QLabel(QStringLiteral("Megszakítás vektor"), box));
    auto* vector = lampRow(vectorLEDs_, 1, PIODevice::Row::Vector, QStringLiteral("InterruptVectorLEDs"));
    vectorValue_[p] = new platform::ClickLabel(box);
    vectorValue_[p]->setObjectName(QStringLiteral("InterruptValueLabel%1").arg(p));
    MakeValueLabel(vectorValue_[p], QStringLiteral("FE (254)"));
    connect(vectorValue_[p], &platform::ClickLabel::clicked, this, [this, p] { OpenVectorEntry(p); });
    vector->addWidget(vectorValue_[p]);
    vector->addStretch();
    grid->addLayout(vector);

    auto* ic = new QGridLayout;
    for (int b = 7; b >= 4; --b) {
        const int i = p * 8 + b;
        auto* lamp = new PictureBox(box);
        lamp->setObjectName(QStringLiteral("InterruptControlLEDs%1").arg(i));
        intLEDs_[i] = lamp;
        auto* label = new platform::ClickLabel(QString::fromUtf8(kIntSet[b - 4]), box);
        label->setObjectName(QStringLiteral("InterruptControlLabels%1").arg(i));
        FitLabelToTexts(label, {QString::fromUtf8(kIntSet[b - 4]), QString::fromUtf8(kIntClear[b - 4])});
        intLabels_[i] = label;
        const int row = (7 - b) / 2, col = ((7 - b) % 2) * 2;
        ic->addWidget(lamp, row, col);
        ic->addWidget(label, row, col + 1);
        const auto click = [this, p, b] { pio_->ClickRegisterBit(PIODevice::Row::InterruptControl, p, b); };
        connect(lamp, &PictureBox::clicked, this, click);
        connect(label, &platform::ClickLabel::clicked, this, click);
    }
    grid->addLayout(ic);

    grid->addWidget(new QLabel(QStringLiteral("Maszk vezérlő szó"), box));
    grid->addLayout(lampRow(maskLEDs_, 0, PIODevice::Row::Mask, QStringLiteral("MaskControlLEDs")));

    auto* hs = new QHBoxLayout;
    const auto handshakeLamp = [&](const QString& caption, const QString& name) {
        auto* lamp = new PictureBox(box);
        lamp->setObjectName(name + QString::number(p));
        hs->addWidget(lamp);
        hs->addWidget(new QLabel(caption, box));
        return lamp;
    };
    readyLED_[p] = handshakeLamp(QStringLiteral("Ready"), QStringLiteral("ReadyLED"));
    readyData_[p] = new QLabel(box);
    readyData_[p]->setObjectName(QStringLiteral("ReadyData%1").arg(p));
    MakeValueLabel(readyData_[p], QStringLiteral("FF (255)"));
    hs->addWidget(readyData_[p]);
    strobeLED_[p] = handshakeLamp(QStringLiteral("Strobe"), QStringLiteral("StrobeLED"));
    intLED_[p] = handshakeLamp(QStringLiteral("INT"), QStringLiteral("INTLED"));
    hs->addStretch();
    grid->addLayout(hs);

    connect_[p] = new PeripheralConnectList(
        pio_->Socket(p), [this, p](PeripheralKind kind) { pio_->ChoosePeripheral(p, kind); }, frame_, box);
    connect_[p]->setObjectName(QStringLiteral("PeripheralConnect%1").arg(p));
    grid->addWidget(connect_[p]);
    return box;
}

void PIOObject::RegistersChanged() {
    if (!reset_) return;
    for (int p = 0; p < 2; ++p) {
        const PIODevice& d = *pio_;
        for (int b = 6; b < 8; ++b) modeLEDs_[p * 8 + b]->ShowLamp((d.PortMode(p) >> b) & 1);
        modeLabels_[p]->setText(QString::fromUtf8(kModeTexts[(d.PortMode(p) >> 6) & 3]));
        for (int b = 0; b < 8; ++b) {
            ioLEDs_[p * 8 + b]->ShowLamp((d.IOControl(p) >> b) & 1);
            maskLEDs_[p * 8 + b]->ShowLamp((d.MaskControl(p) >> b) & 1);
            if (b >= 1) vectorLEDs_[p * 8 + b]->ShowLamp((d.InterruptVector(p) >> b) & 1);
        }
        vectorValue_[p]->setText(QString::fromStdString(DeviceByteText(d.InterruptVector(p))));
        for (int b = 4; b < 8; ++b) {
            const bool on = (d.InterruptControl(p) >> b) & 1;
            intLEDs_[p * 8 + b]->ShowLamp(on);
            intLabels_[p * 8 + b]->setText(QString::fromUtf8(on ? kIntSet[b - 4] : kIntClear[b - 4]));
        }
    }
}

void PIOObject::HandshakeChanged(int p) {
    if (!reset_) return;
    readyLED_[p]->ShowLamp(pio_->ReadyState(p));
    strobeLED_[p]->ShowLamp(pio_->StrobeLamp(p));
    readyData_[p]->setText(QString::fromStdString(DeviceByteText(pio_->PortData(p))));
}

void PIOObject::InterruptLampChanged(int lamp) {
    if (!reset_ || lamp < 0 || lamp > 1) return;
    intLED_[lamp]->ShowLamp(pio_->InterruptLamp(lamp));
}

void PIOObject::PeripheralChanged(int p) { connect_[p]->Follow(); }

// ---------------------------------------------------------------------------
// Hexadecimal entry

void PIOObject::OpenAddressEntry() { OpenEntry(Hardware()->AddressLabel(), Entry::Address); }

void PIOObject::OpenVectorEntry(int p) { OpenEntry(vectorValue_[p], p == 0 ? Entry::VectorA : Entry::VectorB); }

void PIOObject::OpenEntry(QWidget* over, Entry target) {
    target_ = target;
    DeviceWindow::OpenEntry(over, -1, HexValue([this, target](int value) {
                                switch (target) {
                                case Entry::Address: pio_->EnterAddress(value); break;
                                case Entry::VectorA: pio_->EnterVector(0, value); break;
                                case Entry::VectorB: pio_->EnterVector(1, value); break;
                                }
                            }));
}

}  // namespace tessera
