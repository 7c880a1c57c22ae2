/*
 * Builds and refreshes the window of a PIO device, with two port frames side by side and a side
 * column below them. Clicks on lamps and labels go to the device and change nothing in the window
 * themselves. The device is given the window as its view, and the view methods read the device's
 * state back into the lamps and labels. The lamps of both ports share one array per register,
 * where bit b of port p sits at p * 8 + b. The widgets have to exist before the window is set as
 * the view.
 */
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
// A static object, so the entry is made while the program's statics are set up. The lambda passes
// the address of a reference, so a window made this way always has a frame.
const RackRegistration registration{RackDevice::PIO, {"&PIO", "PIO", [](Machine& machine, platform::MdiFrame& frame) {
                                                          return new PIOObject(machine, &frame);
                                                      }}};

}  // namespace

// Makes a new device for the window; the other constructor shows one that already exists and may
// be shared.
PIOObject::PIOObject(Machine& machine, platform::MdiFrame* frame)
    : PIOObject(std::make_shared<PIODevice>(machine), frame) {}

// The base is initialised before the members, so it gets its copy of pio before the pointer is
// moved into pio_.
PIOObject::PIOObject(std::shared_ptr<PIODevice> pio, platform::MdiFrame* frame)
    : DeviceWindow(pio), pio_(std::move(pio)), frame_(frame) {
    // The builders store lamps by index, so the arrays need their full size first. Slots of bits
    // without a lamp stay null: modeLEDs_ fills only 6, 7, 14 and 15.
    for (auto* v : {&modeLEDs_, &ioLEDs_, &vectorLEDs_, &intLEDs_, &maskLEDs_}) v->resize(16);
    intLabels_.resize(16);

    auto* layout = new QVBoxLayout(this);
    auto* ports = new QHBoxLayout;
    ports->addWidget(MakePort(0));
    ports->addWidget(MakePort(1));
    layout->addLayout(ports);
    layout->addLayout(MakeSideColumn(*pio_, SideColumn::BesideHardware));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Set only after the ports are built, because PeripheralChanged uses the connect lists without
    // a check.
    pio_->SetPIOView(this);
    LoadDevice();
    for (int p = 0; p < 2; ++p) HandshakeChanged(p);
    RegistersChanged();
}

// The device is shared and can outlive the window, so it must not keep a pointer to it.
PIOObject::~PIOObject() { pio_->SetPIOView(nullptr); }

// ---------------------------------------------------------------------------
// Building a port's frame, top to bottom

QGroupBox* PIOObject::MakePort(int p) {
    auto* box = new QGroupBox(p == 0 ? QStringLiteral("A port") : QStringLiteral("B port"), this);
    box->setObjectName(p == 0 ? QStringLiteral("PortA") : QStringLiteral("PortB"));
    auto* rows = new QVBoxLayout(box);
    rows->addLayout(MakeModeRow(box, p));
    rows->addWidget(new QLabel(QStringLiteral("I/O regiszter vezérlés"), box));
    rows->addLayout(MakeLampRow(box, p, {PIODevice::Row::IOControl, 0, &ioLEDs_, "IOControlLEDs"}));
    rows->addWidget(new QLabel(QString::fromUtf8(VectorCaption), box));
    rows->addLayout(MakeVectorRow(box, p));
    rows->addLayout(MakeInterruptControlRows(box, p));
    rows->addWidget(new QLabel(QStringLiteral("Maszk vezérlő szó"), box));
    rows->addLayout(MakeLampRow(box, p, {PIODevice::Row::Mask, 0, &maskLEDs_, "MaskControlLEDs"}));
    rows->addLayout(MakeHandshakeRow(box, p));
    rows->addWidget(MakeConnectList(box, p));
    return box;
}

// Makes one lamp, stores it in the row's array and ties its click to the register bit. Bit 6 of
// port B, for example, gets index 14 and the name ModeLEDs14.
PictureBox* PIOObject::MakeRegisterLamp(QGroupBox* box, int p, int b, const LampRow& row) {
    auto* lamp = new PictureBox(box);
    lamp->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(row.name)).arg(p * 8 + b));
    (*row.lamps)[p * 8 + b] = lamp;
    // Copied out because callers pass a temporary or local row, which is gone by the time a click
    // runs the lambda.
    const PIODevice::Row which = row.row;
    connect(lamp, &PictureBox::clicked, this, [this, which, p, b] { pio_->ClickRegisterBit(which, p, b); });
    return lamp;
}

// Bits 7 down to row.from, bit 7 leftmost; a bit below row.from keeps its
// place empty, so that the rows' lamps line up.
QHBoxLayout* PIOObject::MakeLampRow(QGroupBox* box, int p, const LampRow& row) {
    auto* r = new QHBoxLayout;
    r->setSpacing(3);
    for (int b = 7; b >= 0; --b) {
        // The gap is a lamp picture's width plus the 3 of the row's spacing.
        if (b < row.from)
            r->addSpacing(DevicePixmap(DevicePicture::LEDoff).width() + 3);
        else
            r->addWidget(MakeRegisterLamp(box, p, b, row));
    }
    return r;
}

// The mode's two lamps (bits 7 and 6) and the label that names the mode; a
// click on the label steps to the next mode.
QHBoxLayout* PIOObject::MakeModeRow(QGroupBox* box, int p) {
    auto* mode = new QHBoxLayout;
    const LampRow row{PIODevice::Row::Mode, 6, &modeLEDs_, "ModeLEDs"};
    for (int b = 7; b >= 6; --b) mode->addWidget(MakeRegisterLamp(box, p, b, row));
    const auto label = [](int m) { return QString::fromStdString(PIOModeLabel(m)); };
    modeLabels_[p] = new platform::ClickLabel(label(PIODevice::ModeInput), box);
    modeLabels_[p]->setObjectName(QStringLiteral("ModeLabel%1").arg(p));
    // Takes all four mode texts because RegistersChanged swaps the label's text later.
    FitLabelToTexts(modeLabels_[p], {label(PIODevice::ModeOutput), label(PIODevice::ModeInput),
                                     label(PIODevice::ModeBidirectional), label(PIODevice::ModeBitControl)});
    connect(modeLabels_[p], &platform::ClickLabel::clicked, this, [this, p] { pio_->ClickModeLabel(p); });
    mode->addWidget(modeLabels_[p]);
    mode->addStretch();
    return mode;
}

// The vector's lamps (bits 7 to 1) and its value label, which opens the
// entry box.
QHBoxLayout* PIOObject::MakeVectorRow(QGroupBox* box, int p) {
    auto* vector = MakeLampRow(box, p, {PIODevice::Row::Vector, 1, &vectorLEDs_, "InterruptVectorLEDs"});
    vectorValue_[p] = new platform::ClickLabel(box);
    vectorValue_[p]->setObjectName(QStringLiteral("InterruptValueLabel%1").arg(p));
    MakeByteLabel(vectorValue_[p]);
    connect(vectorValue_[p], &platform::ClickLabel::clicked, this, [this, p] { OpenVectorEntry(p); });
    vector->addWidget(vectorValue_[p]);
    vector->addStretch();
    return vector;
}

// The interrupt control word's bits 7 to 4, two to a row, each a lamp and
// the label of what the bit means; a click on either turns the bit over.
QGridLayout* PIOObject::MakeInterruptControlRows(QGroupBox* box, int p) {
    auto* grid = new QGridLayout;
    const LampRow row{PIODevice::Row::InterruptControl, 4, &intLEDs_, "InterruptControlLEDs"};
    for (int b = 7; b >= 4; --b) {
        const int i = p * 8 + b;
        PictureBox* lamp = MakeRegisterLamp(box, p, b, row);
        // The text depends on the bit's state in a control byte, so a byte with just this bit set
        // gives one text (0x80 for bit 7) and 0 gives the other.
        const QString set = QString::fromStdString(PIOInterruptControlLabel(b, 1 << b));
        auto* label = new platform::ClickLabel(set, box);
        label->setObjectName(QStringLiteral("InterruptControlLabels%1").arg(i));
        FitLabelToTexts(label, {set, QString::fromStdString(PIOInterruptControlLabel(b, 0))});
        intLabels_[i] = label;
        connect(label, &platform::ClickLabel::clicked, this,
                [this, p, b] { pio_->ClickRegisterBit(PIODevice::Row::InterruptControl, p, b); });
        const int line = (7 - b) / 2, column = ((7 - b) % 2) * 2;
        grid->addWidget(lamp, line, column);
        grid->addWidget(label, line, column + 1);
    }
    return grid;
}

// The handshake: the Ready lamp with the port's data, the Strobe lamp and
// the port's INT lamp.
QHBoxLayout* PIOObject::MakeHandshakeRow(QGroupBox* box, int p) {
    auto* hs = new QHBoxLayout;
    // Adds a lamp and then its caption, so the order of the calls below is the order from left to
    // right.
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
    MakeByteLabel(readyData_[p]);
    hs->addWidget(readyData_[p]);
    strobeLED_[p] = handshakeLamp(QStringLiteral("Strobe"), QStringLiteral("StrobeLED"));
    intLED_[p] = handshakeLamp(QStringLiteral("INT"), QStringLiteral("INTLED"));
    hs->addStretch();
    return hs;
}

// The list keeps a reference to the device's socket, so the device has to stay alive while the
// list is in use; pio_ holds it.
PeripheralConnectList* PIOObject::MakeConnectList(QGroupBox* box, int p) {
    connect_[p] = new PeripheralConnectList(
        pio_->Socket(p), [this, p](PeripheralKind kind) { pio_->ChoosePeripheral(p, kind); }, frame_, box);
    connect_[p]->setObjectName(QStringLiteral("PeripheralConnect%1").arg(p));
    return connect_[p];
}

// Refreshes both ports in full, whichever register changed.
void PIOObject::RegistersChanged() {
    if (!ResetButton()) return;
    for (int p = 0; p < 2; ++p) {
        const PIODevice& d = *pio_;
        // The mode sits in the top two bits of the byte: 0x40 lights the lamp of bit 6 and leaves
        // that of bit 7 dark.
        for (int b = 6; b < 8; ++b) modeLEDs_[p * 8 + b]->ShowLamp((d.PortMode(p) >> b) & 1);
        modeLabels_[p]->setText(QString::fromStdString(PIOModeLabel(d.PortMode(p))));
        for (int b = 0; b < 8; ++b) {
            ioLEDs_[p * 8 + b]->ShowLamp((d.IOControl(p) >> b) & 1);
            maskLEDs_[p * 8 + b]->ShowLamp((d.MaskControl(p) >> b) & 1);
            // Bit 0 has no lamp and its slot is null, so it must be skipped. The value label still
            // shows the whole byte.
            if (b >= 1) vectorLEDs_[p * 8 + b]->ShowLamp((d.InterruptVector(p) >> b) & 1);
        }
        vectorValue_[p]->setText(QString::fromStdString(DeviceByteText(d.InterruptVector(p))));
        // Bits 3 to 0 have neither lamp nor label, so their slots are null too.
        for (int b = 4; b < 8; ++b) {
            intLEDs_[p * 8 + b]->ShowLamp((d.InterruptControl(p) >> b) & 1);
            intLabels_[p * 8 + b]->setText(QString::fromStdString(PIOInterruptControlLabel(b, d.InterruptControl(p))));
        }
    }
}

void PIOObject::HandshakeChanged(int p) {
    if (!ResetButton()) return;
    readyLED_[p]->ShowLamp(pio_->ReadyState(p));
    strobeLED_[p]->ShowLamp(pio_->StrobeLamp(p));
    readyData_[p]->setText(QString::fromStdString(DeviceByteText(pio_->PortData(p))));
}

// The lamp number doubles as the port index; numbers other than 0 and 1 are ignored.
void PIOObject::InterruptLampChanged(int lamp) {
    if (!ResetButton() || lamp < 0 || lamp > 1) return;
    intLED_[lamp]->ShowLamp(pio_->InterruptLamp(lamp));
}

void PIOObject::PeripheralChanged(int p) { connect_[p]->Follow(); }

// ---------------------------------------------------------------------------
// Hexadecimal entry

void PIOObject::OpenVectorEntry(int p) {
    // Notes which port's vector is being entered. The value goes to the device, and the label gets
    // its text from there in RegistersChanged.
    target_ = p == 0 ? Entry::VectorA : Entry::VectorB;
    OpenEntry(vectorValue_[p], -1, HexValue([this, p](int value) { pio_->EnterVector(p, value); }));
}

}  // namespace tessera
