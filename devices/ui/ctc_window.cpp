/*
 * Shows a counter/timer device and lets the user operate it, while the device alone holds the
 * values. A click goes to a method of the device, and the CTCView overrides read the device back
 * and redraw the lamps, captions and labels concerned. The constructor builds every widget first,
 * then makes itself the device's panel, loads the device and draws everything once. Labels have no
 * click signal of their own, so their actions are kept in a map that the event filter looks up.
 */
#include "devices/ui/ctc_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "devices/ui/rack_catalogue.h"
#include "platform/qt_text.h"
#include "platform/twips.h"

namespace tessera {

namespace {

// A namespace-scope object, so its constructor runs during static initialisation and nothing in
// this file has to call it. The lambda makes a window only when it is invoked; this window has no
// use for the frame it is handed.
const RackRegistration registration{
    RackDevice::CTC, {"&CTC", "CTC", [](Machine& machine, platform::MdiFrame&) { return new CTCObject(machine); }}};

// The link between two channel frames: two chain links, joined ("Linked")
// while the left channel's zero count clocks the right one, apart
// ("Unlinked") otherwise.
QPixmap DrawLink(bool linked) {
    QPixmap p(20, 16);
    // A new pixmap has undefined contents, so it is cleared before the painter draws only outlines
    // on it.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(linked ? QColor(32, 64, 160) : Qt::darkGray, 2));
    g.setBrush(Qt::NoBrush);
    if (linked) {
        // Joined, the links span x 1 to 12 and 8 to 19 and overlap by 4 pixels; apart, they end at
        // 8 and start at 12. Both pictures fill the same width, so swapping them doesn't move the
        // frames.
        g.drawRoundedRect(QRectF(1, 4, 11, 8), 4, 4);
        g.drawRoundedRect(QRectF(8, 4, 11, 8), 4, 4);
    } else {
        g.drawRoundedRect(QRectF(1, 4, 7, 8), 4, 4);
        g.drawRoundedRect(QRectF(12, 4, 7, 8), 4, 4);
    }
    return p;
}

// Kept for the whole run, as the other device pictures.
const QPixmap& LinkPixmap(bool linked) {
    // Made at the first call, since a pixmap needs the GUI application to exist, and never
    // deleted, so no pixmap is destroyed after the application has gone. The linked picture is
    // entry 0.
    static const auto* pictures = new std::array<QPixmap, 2>{DrawLink(true), DrawLink(false)};
    return (*pictures)[linked ? 0 : 1];
}

// A value label of a byte: sunken, and as wide as the widest text it can
// show, so that the panel keeps its size while the values change.
QLabel* ByteLabel(QWidget* parent, std::string (*text)(int byte)) {
    auto* label = new QLabel(parent);
    MakeByteLabel(label, text);
    return label;
}

}  // namespace

CTCObject::CTCObject(Machine& machine) : CTCObject(std::make_shared<CTCDevice>(machine)) {}

// The base class is initialised before the members, so DeviceWindow gets the pointer before it is
// moved into ctc_.
CTCObject::CTCObject(std::shared_ptr<CTCDevice> ctc) : DeviceWindow(ctc), ctc_(std::move(ctc)) {
    auto* layout = new QHBoxLayout(this);
    for (int c = 0; c < CTCDevice::Channels; ++c) {
        layout->addWidget(MakeChannelFrame(c));
        // Link c lies between channels c and c + 1, so four frames need three links and the last
        // frame has none.
        if (c + 1 == CTCDevice::Channels) break;
        auto* link = new PictureBox(this);
        link->setObjectName(QStringLiteral("Link%1").arg(c));
        link->setPixmap(LinkPixmap(false));
        links_[static_cast<size_t>(c)] = link;
        layout->addWidget(link);
        connect(link, &PictureBox::clicked, this, [this, c] { ctc_->ClickLink(c); });
    }

    // The vector frame heads the side column.
    QGroupBox* vector = MakeVectorFrame();
    QBoxLayout* side = MakeSideColumn(*ctc_, SideColumn::Stacked);
    side->insertWidget(0, vector);
    layout->addLayout(side);
    // The window takes the size the layout asks for, so a label that grew with its text would
    // resize the whole window; the labels are therefore fitted to their widest text beforehand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // This must follow the building of the widgets, because most of the redraw methods use their
    // pointers unchecked.
    ctc_->SetPanel(this);
    LoadDevice();
    // Draws the state the device has after loading; until here the widgets show only what they
    // were built with, such as every link apart.
    for (int c = 0; c < CTCDevice::Channels; ++c) {
        ControlChanged(c);
        CounterChanged(c);
        if (c + 1 < CTCDevice::Channels) CascadeChanged(c);
        InterruptLampChanged(c);
    }
    VectorChanged();
}

// The device is shared and may outlive the window, so it must not keep a pointer to a panel that
// is gone.
CTCObject::~CTCObject() { ctc_->SetPanel(nullptr); }

QGroupBox* CTCObject::MakeChannelFrame(int c) {
    ChannelControls& ch = channels_[Slot(c)];
    ch.frame = new QGroupBox(QStringLiteral("$. csatorna").replace(QLatin1Char('$'), QString::number(c)), this);
    ch.frame->setObjectName(QStringLiteral("Channel%1").arg(c));
    auto* grid = new QGridLayout(ch.frame);
    grid->setVerticalSpacing(2);
    int row = 0;
    // Bit 7 takes row 0 and bit 1 row 6. Bit 0 gets neither lamp nor caption, so its array entries
    // stay null, and row leaves the loop at 7 for the widgets below.
    for (int bit = 7; bit >= 1; --bit, ++row) {
        auto* lamp = new PictureBox(ch.frame);
        lamp->setObjectName(QStringLiteral("Bit%1Lamp%2").arg(bit).arg(c));
        auto* caption = new QLabel(platform::QtText(ControlBitCaption(bit, true)), ch.frame);
        caption->setObjectName(QStringLiteral("Bit%1Caption%2").arg(bit).arg(c));
        // A caption has one text for a set bit and another for a clear one; room for both keeps
        // the column still when the bit turns over.
        FitLabelToTexts(
            caption, {platform::QtText(ControlBitCaption(bit, true)), platform::QtText(ControlBitCaption(bit, false))});
        ch.lamps[Bit(bit)] = lamp;
        ch.captions[Bit(bit)] = caption;
        grid->addWidget(lamp, row, 0);
        grid->addWidget(caption, row, 1);
        connect(lamp, &PictureBox::clicked, this, [this, c, bit] { ctc_->ClickControlBit(c, bit); });
        OnClick(caption, [this, c, bit] { ctc_->ClickControlBit(c, bit); });
    }

    // The entry box for a channel's labels sits 1200 twips right of the
    // frame's left edge.
    const auto entryLeft = [this, c] { return ChannelFrame(c)->x() + platform::TwipsToPixelsX(1200, this); };
    ch.timeConstant = ByteLabel(ch.frame, TimeConstantText);
    ch.timeConstant->setObjectName(QStringLiteral("TimeConstant%1").arg(c));
    grid->addWidget(ch.timeConstant, row++, 0, 1, 2);
    // entryLeft is called at the click and not here, because the frame has its final x only once
    // the layout has placed it.
    OnClick(ch.timeConstant, [this, c, entryLeft] {
        OpenEntry(TimeConstantLabel(c), {EntryTarget::Field::TimeConstant, c}, entryLeft());
    });
    ch.downCounter = ByteLabel(ch.frame, DownCounterText);
    ch.downCounter->setObjectName(QStringLiteral("DownCounter%1").arg(c));
    grid->addWidget(ch.downCounter, row++, 0, 1, 2);
    OnClick(ch.downCounter, [this, c, entryLeft] {
        OpenEntry(DownCounterLabel(c), {EntryTarget::Field::DownCounter, c}, entryLeft());
    });

    ch.clockTrigger = new QPushButton(QStringLiteral("CLK/TRG"), ch.frame);
    ch.clockTrigger->setObjectName(QStringLiteral("ClockTrigger%1").arg(c));
    grid->addWidget(ch.clockTrigger, row++, 0, 1, 2);
    connect(ch.clockTrigger, &QPushButton::clicked, this, [this, c] { ctc_->ClockTriggerPulse(c); });

    const auto lampRow = [&](const QString& caption, const QString& name) {
        auto* lamp = new PictureBox(ch.frame);
        lamp->setObjectName(name);
        // The lamp and its caption share one row, so row is advanced only when the caption is
        // added.
        grid->addWidget(lamp, row, 0);
        grid->addWidget(new QLabel(caption, ch.frame), row++, 1);
        return lamp;
    };
    ch.zeroCount = lampRow(QStringLiteral("ZC/T0"), QStringLiteral("ZeroCount%1").arg(c));
    ch.interrupt = lampRow(QStringLiteral("INT"), QStringLiteral("INTLamp%1").arg(c));
    grid->setColumnStretch(1, 1);
    return ch.frame;
}

QGroupBox* CTCObject::MakeVectorFrame() {
    vectorFrame_ = new QGroupBox(QString::fromUtf8(VectorCaption), this);
    vectorFrame_->setObjectName(QStringLiteral("VectorFrame"));
    auto* row = new QHBoxLayout(vectorFrame_);
    row->setSpacing(2);
    // Only bits 7 to 3 get a lamp; entries 0 to 2 of vectorLamps_ stay null, and VectorChanged
    // keeps to the same range.
    for (int bit = 7; bit >= 3; --bit) {
        auto* lamp = new PictureBox(vectorFrame_);
        lamp->setObjectName(QStringLiteral("VectorLamp%1").arg(bit));
        vectorLamps_[Bit(bit)] = lamp;
        row->addWidget(lamp);
        connect(lamp, &PictureBox::clicked, this, [this, bit] { ctc_->ClickVectorBit(bit); });
    }
    vectorLabel_ = ByteLabel(vectorFrame_, DeviceByteText);
    vectorLabel_->setObjectName(QStringLiteral("VectorLabel"));
    row->addWidget(vectorLabel_);
    row->addStretch();
    OnClick(vectorLabel_, [this] { OpenEntry(vectorLabel_, {EntryTarget::Field::Vector, 0}, -1); });
    return vectorFrame_;
}

// ---------------------------------------------------------------------------
// Redrawing

void CTCObject::ControlChanged(int c) {
    const ChannelControls& ch = channels_[Slot(c)];
    for (int bit = 1; bit <= 7; ++bit) {
        const bool set = ctc_->ControlBit(c, bit);
        ch.lamps[Bit(bit)]->ShowLamp(set);
        ch.captions[Bit(bit)]->setText(platform::QtText(ControlBitCaption(bit, set)));
    }
    // The time constant is redrawn together with the control bits, as it has no redraw method of
    // its own.
    ch.timeConstant->setText(platform::QtText(TimeConstantText(ctc_->TimeConstant(c))));
}

void CTCObject::CounterChanged(int c) {
    const ChannelControls& ch = channels_[Slot(c)];
    ch.downCounter->setText(platform::QtText(DownCounterText(ctc_->DownCounter(c))));
    ch.zeroCount->ShowLamp(ctc_->ZeroCountLamp(c));
}

void CTCObject::CascadeChanged(int c) {
    // Link gives null for the last channel, which has no right neighbour, so a call for it does
    // nothing.
    if (PictureBox* link = Link(c)) link->setPixmap(LinkPixmap(ctc_->Cascade(c)));
}

void CTCObject::VectorChanged() {
    // With the vector E8H, for example, lamps 7, 6, 5 and 3 light and 4 stays dark. The label
    // shows the whole byte, including the low three bits that have no lamp.
    for (int bit = 3; bit <= 7; ++bit) vectorLamps_[Bit(bit)]->ShowLamp((ctc_->InterruptVector() >> bit) & 1);
    vectorLabel_->setText(platform::QtText(DeviceByteText(ctc_->InterruptVector())));
}

void CTCObject::InterruptLampChanged(int lamp) { channels_[Slot(lamp)].interrupt->ShowLamp(ctc_->InterruptLamp(lamp)); }

// ---------------------------------------------------------------------------
// Clicks and the entry box

void CTCObject::OnClick(QLabel* label, std::function<void()> action) {
    // A second call for the same label replaces its action.
    clicks_[label] = std::move(action);
    label->installEventFilter(this);
}

void CTCObject::OpenEntry(QLabel* label, EntryTarget target, int x) {
    // entryTarget_ only serves CurrentEntryTarget. The lambda holds its own copy of target, so an
    // entry is applied to the field its box was opened for.
    entryTarget_ = target;
    DeviceWindow::OpenEntry(label, x,
                            [this, target](const QString& text) { ctc_->ApplyEntry(target, text.toStdString()); });
}

bool CTCObject::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto it = clicks_.find(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The cast above is valid because the event type was checked first. Only the left button
        // runs an action, and the event then stops here; all others go on to the base class's
        // filter.
        if (it != clicks_.end() && mouse->button() == Qt::LeftButton) {
            it->second();
            return true;
        }
    }
    return DeviceWindow::eventFilter(watched, event);
}

}  // namespace tessera
