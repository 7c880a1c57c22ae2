/*
 * Shows a two-channel serial device through a single set of register frames, with a tab choosing
 * the channel they display. channel_ holds that choice: clicks on register lamps are sent to it,
 * register changes of the other channel are not drawn, and a change of tab redraws every register
 * from the device. The peripheral lists exist once per channel and are shown or hidden instead. As
 * the device keeps all values, the redraw methods only read them back.
 */
#include "devices/ui/dart_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "devices/ui/rack_catalogue.h"
#include "platform/qt_text.h"
#include "platform/twips.h"

namespace tessera {

namespace {

// The frame is passed on to the window, which hands it to its peripheral lists.
const RackRegistration registration{
    RackDevice::DART,
    {"&DART", "DART", [](Machine& machine, platform::MdiFrame& frame) { return new DARTObject(machine, &frame); }}};

// The register names of the frames, in DARTReg order.
const char* const kDartRegisterNames[DARTRegisterCount] = {"RR0", "RR1", "WR0", "WR1", "WR3", "WR4", "WR5"};

// The width of the widest text the label of lamp `bit` of register r shows
// on either channel for any value; 0 for a lamp that never has a label.
int WidestLabel(const QFontMetrics& fm, DARTReg r, int bit) {
    // Tries both channels with all 256 values, 512 texts for a lamp, because a label may depend on
    // other bits of the register than its own. If all are empty the width stays 0, and
    // MakeRegisterFrame makes no label.
    int widest = 0;
    for (int ch = 0; ch < DARTDevice::Channels; ++ch)
        for (int value = 0; value < 256; ++value)
            widest = std::max(widest, fm.horizontalAdvance(platform::QtText(DARTLampLabel(ch, r, bit, value))));
    return widest;
}

}  // namespace

DARTObject::DARTObject(Machine& machine, platform::MdiFrame* frame)
    : DARTObject(std::make_shared<DARTDevice>(machine), frame) {}

DARTObject::DARTObject(std::shared_ptr<DARTDevice> dart, platform::MdiFrame* frame)
    : DeviceWindow(dart), dart_(std::move(dart)), frame_(frame) {
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("Channels"));
    // The tab's index is the channel number: 0 for A, 1 for B.
    tabs_->addTab(QStringLiteral("A csatorna"));
    tabs_->addTab(QStringLiteral("B csatorna"));
    tabs_->setExpanding(false);
    layout->addWidget(tabs_);
    layout->addWidget(MakeRegisters());

    layout->addLayout(MakeSideColumn(*dart_, SideColumn::BesideHardware));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The lists and lamps must exist by now, since PeripheralChanged and RegisterChanged use them
    // without a check of their own.
    dart_->SetDARTView(this);
    LoadDevice();
    for (int ch = 0; ch < DARTDevice::Channels; ++ch) {
        inputList_[Channel(ch)]->setCurrentIndex(0);
        outputList_[Channel(ch)]->setCurrentIndex(0);
    }
    // Selecting a tab only redraws: the signal comes after loading.
    connect(tabs_, &QTabBar::currentChanged, this, &DARTObject::SelectTab);
    // The tab bar made its first tab current when it was added, before the signal was connected,
    // so the first drawing has to be asked for here.
    SelectTab(0);
    DataChanged(0);
    VectorChanged();
    InterruptLampChanged(0);
}

// Takes the window back from the device, which is held by a shared pointer and may live on.
DARTObject::~DARTObject() { dart_->SetDARTView(nullptr); }

// ---------------------------------------------------------------------------
// Building

QWidget* DARTObject::MakeRegisters() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("ChannelPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    // Four frames to a row: RR0, RR1, WR0 and WR1 above, WR3, WR4 and WR5 below. Seven frames
    // leave the cell at row 1, column 3 free, and the column with the vector, data and lists goes
    // there.
    for (int r = 0; r < DARTRegisterCount; ++r)
        grid->addWidget(MakeRegisterFrame(static_cast<DARTReg>(r)), r / 4, r % 4);

    auto* side = new QVBoxLayout;
    side->addWidget(MakeVectorFrame());
    dataLabel_ = new QLabel(panel);
    dataLabel_->setObjectName(QStringLiteral("DataLabel"));
    // Fitted to the texts of all byte values, so new data cannot change the size of the window.
    FitLabelToTexts(dataLabel_, ByteTexts(DARTDataText));
    side->addWidget(dataLabel_);
    side->addWidget(MakeLists());
    auto* interrupt = new QHBoxLayout;
    intLED_ = new PictureBox(panel);
    intLED_->setObjectName(QStringLiteral("INTLED"));
    interrupt->addWidget(intLED_);
    interrupt->addWidget(new QLabel(QStringLiteral("INT"), panel));
    interrupt->addStretch();
    side->addLayout(interrupt);
    side->addStretch();
    grid->addLayout(side, 1, 3);
    return panel;
}

QGroupBox* DARTObject::MakeRegisterFrame(DARTReg r) {
    const int row = static_cast<int>(r);
    auto* frame = new QGroupBox(QString::fromLatin1(kDartRegisterNames[row]), this);
    frame->setObjectName(QString::fromLatin1(kDartRegisterNames[row]));
    frames_[static_cast<size_t>(row)] = frame;
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(1);
    for (int bit = 7; bit >= 0; --bit) {
        // Lamps and labels are numbered through all registers, eight to each: bit 5 of WR3, which
        // is register 4 in the order, is 4 * 8 + 5 = 37. RegisterChanged computes the same index.
        const int k = row * 8 + bit;
        auto* lamp = new PictureBox(frame);
        lamp->setObjectName(QStringLiteral("CCWLEDs%1").arg(k));
        lamps_[Slot(k)] = lamp;
        grid->addWidget(lamp, 7 - bit, 0);
        // The register and bit are fixed here, but channel_ is read at the click, so one lamp
        // serves whichever channel the tab shows.
        connect(lamp, &PictureBox::clicked, this, [this, r, bit] { dart_->ClickRegisterBit(channel_, r, bit); });
        const int widest = WidestLabel(frame->fontMetrics(), r, bit);
        // The entry in labels_ stays null, which RegisterChanged takes as a lamp without a label.
        if (widest == 0) continue;
        auto* label = new QLabel(frame);
        label->setObjectName(QStringLiteral("CCWLabels%1").arg(k));
        label->setMinimumWidth(widest + 4);
        labels_[Slot(k)] = label;
        grid->addWidget(label, 7 - bit, 1);
    }
    grid->setColumnStretch(1, 1);
    return frame;
}

QGroupBox* DARTObject::MakeVectorFrame() {
    vectorFrame_ = new QGroupBox(QString::fromUtf8(VectorCaption), this);
    vectorFrame_->setObjectName(QStringLiteral("VectorFrame"));
    auto* column = new QVBoxLayout(vectorFrame_);
    column->addWidget(new QLabel(QStringLiteral("(WR2 és RR2 -> B csatorna)"), vectorFrame_));
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    // Bit 0 has no lamp here, so entry 0 of vectorLamps_ stays null and VectorChanged starts at
    // bit 1.
    for (int bit = 7; bit >= 1; --bit) {
        auto* lamp = new PictureBox(vectorFrame_);
        lamp->setObjectName(QStringLiteral("IntVector%1").arg(bit));
        vectorLamps_[static_cast<size_t>(bit)] = lamp;
        row->addWidget(lamp);
        connect(lamp, &PictureBox::clicked, this, [this, bit] { dart_->ClickVectorBit(bit); });
    }
    vectorLabel_ = new platform::ClickLabel(vectorFrame_);
    vectorLabel_->setObjectName(QStringLiteral("VectorLabel"));
    MakeByteLabel(vectorLabel_);
    connect(vectorLabel_, &platform::ClickLabel::clicked, this, &DARTObject::OpenVectorEntry);
    row->addWidget(vectorLabel_);
    row->addStretch();
    column->addLayout(row);
    return vectorFrame_;
}

QWidget* DARTObject::MakeLists() {
    auto* lists = new QWidget(this);
    auto* grid = new QGridLayout(lists);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Bemenet"), lists), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Kimenet"), lists), 1, 0);
    for (int ch = 0; ch < DARTDevice::Channels; ++ch) {
        // The two channels' lists lie on top of each other.
        inputList_[Channel(ch)] = new PeripheralConnectList(
            dart_->InputSocket(ch), [this, ch](PeripheralKind kind) { dart_->ChooseInputPeripheral(ch, kind); }, frame_,
            lists);
        outputList_[Channel(ch)] = new PeripheralConnectList(
            dart_->OutputSocket(ch), [this, ch](PeripheralKind kind) { dart_->ChooseOutputPeripheral(ch, kind); },
            frame_, lists);
        inputList_[Channel(ch)]->setObjectName(QStringLiteral("PeripheralConnect%1").arg(ch));
        outputList_[Channel(ch)]->setObjectName(QStringLiteral("OutputPeripheralConnect%1").arg(ch));
        // Both channels use the same grid cells, so exactly one pair may be visible at a time;
        // SelectTab sees to that.
        grid->addWidget(inputList_[Channel(ch)], 0, 1);
        grid->addWidget(outputList_[Channel(ch)], 1, 1);
    }
    grid->setColumnStretch(1, 1);
    return lists;
}

// ---------------------------------------------------------------------------
// Tabs and redrawing

void DARTObject::SelectTab(int index) {
    // The mask keeps channel_ at 0 or 1, whatever index the signal brings.
    channel_ = index & 1;
    for (int ch = 0; ch < DARTDevice::Channels; ++ch) {
        inputList_[Channel(ch)]->setVisible(ch == channel_);
        outputList_[Channel(ch)]->setVisible(ch == channel_);
    }
    // channel_ must be set before this loop, because RegisterChanged returns at once for a channel
    // that is not the current one.
    for (int r = 0; r < DARTRegisterCount; ++r) RegisterChanged(channel_, static_cast<DARTReg>(r));
}

void DARTObject::RegisterChanged(int ch, DARTReg r) {
    // A hidden channel's change can be skipped, because SelectTab reads all its registers afresh
    // when its tab is chosen. The second test covers a call made before the frame was built.
    if (ch != channel_ || !frames_[static_cast<size_t>(r)]) return;
    const int value = dart_->Register(ch, r);
    for (int bit = 0; bit < 8; ++bit) {
        const int k = static_cast<int>(r) * 8 + bit;
        lamps_[Slot(k)]->ShowLamp((value >> bit) & 1);
        if (QLabel* label = labels_[Slot(k)]) {
            const QString text = platform::QtText(DARTLampLabel(ch, r, bit, value));
            label->setText(text);
            // A lamp may have a text for some values and none for others; without one its label is
            // hidden.
            label->setVisible(!text.isEmpty());
        }
    }
}

void DARTObject::DataChanged(int ch) {
    // There is one data label for both channels and no test of channel_, so it shows the channel
    // of the latest call, whichever tab is open.
    if (dataLabel_) dataLabel_->setText(platform::QtText(DARTDataText(dart_->DataShown(ch))));
}

void DARTObject::VectorChanged() {
    // The label is made after the vector lamps, so once it exists the lamps can be used as well.
    if (!vectorLabel_) return;
    const int vector = dart_->InterruptVector();
    for (int bit = 1; bit <= 7; ++bit) vectorLamps_[static_cast<size_t>(bit)]->ShowLamp((vector >> bit) & 1);
    vectorLabel_->setText(platform::QtText(DeviceByteText(vector)));
}

void DARTObject::InterruptLampChanged(int /*lamp*/) {
    // The window has a single INT lamp, so every call redraws it from the device's lamp 0,
    // whatever number is given.
    if (intLED_) intLED_->ShowLamp(dart_->InterruptLamp(0));
}

void DARTObject::PeripheralChanged(int ch) {
    // The lists of a hidden channel follow too, since SelectTab only changes their visibility and
    // would otherwise reveal an old choice.
    inputList_[Channel(ch)]->Follow();
    outputList_[Channel(ch)]->Follow();
}

// ---------------------------------------------------------------------------
// Entry box

void DARTObject::OpenVectorEntry() {
    // Records what the entry box stands for before it opens; the number entered goes to the device
    // through EnterVector.
    target_ = Entry::Vector;
    OpenEntry(vectorLabel_, -1, HexValue([this](int value) { dart_->EnterVector(value); }));
}

}  // namespace tessera
