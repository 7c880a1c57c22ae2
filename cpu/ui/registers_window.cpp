/*
 * Shows the processor's registers, flip-flops, ports and memory words, and turns clicks and
 * entered numbers into calls on the processor. The builders create the controls from tables in
 * twips and fill the Views that the display methods write to, so they must run before the window
 * becomes the processor's observer. Input handlers do not paint the new register value;
 * StateChanged repaints whatever its change set names, reading from the register file. Stepping
 * comes from Timer1 or the Single step button, chosen by the slider and by whether the bus is
 * granted. Unloading cancels the subscription, the timer and the observer.
 */
#include "cpu/ui/registers_window.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "frame/ui/child_menus.h"
#include "frame/ui/main_form.h"
#include "frame/ui/shared_captions.h"
#include "frame/ui/window_registry.h"
#include "number_text/hex.h"
#include "platform/control_table.h"
#include "platform/entry_keys.h"
#include "platform/lamp_pictures.h"
#include "platform/qt_text.h"
#include "platform/twips.h"

namespace tessera {

namespace {

// A register's or pair's name in object names: "A'" becomes "At".
QString ObjectName(std::string_view name) {
    // The length is passed because a string_view need not end in a zero byte. The result goes into
    // control names, so the decimal label of A' is "RegAtDecValue".
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))
        .replace(QLatin1Char('\''), QLatin1Char('t'));
}
QString ObjectName(Register r) { return ObjectName(kRegisterRows[IndexOf(r)].name); }
QString ObjectName(RegisterPair p) { return ObjectName(RowOf(p).name); }
// Unlike ObjectName this keeps the apostrophe. The text is shown on the frame and is also the key
// under which AddFrame stores it, so FrameBox finds the A' frame by "A'".
QString Caption(Register r) {
    return QString::fromLatin1(kRegisterRows[IndexOf(r)].name.data(),
                               static_cast<qsizetype>(kRegisterRows[IndexOf(r)].name.size()));
}
QString Caption(RegisterPair p) {
    return QString::fromLatin1(RowOf(p).name.data(), static_cast<qsizetype>(RowOf(p).name.size()));
}

WindowRegistration registration{WindowKind::Registers, [](MainForm& frame) { return new frmRegisters(frame); }};

// This is the slider's right end, the mark for manual stepping, and the divisor for the timer
// interval in ApplySpeed. Changing it therefore alters the delay of the other slider positions as
// well.
constexpr int kManualSpeed = 25;

QString HexText(int32_t v, int digits) { return QString::fromLatin1(Hex(static_cast<uint32_t>(v), digits)); }

// The decimal text of an 8-bit (limit 128) or 16-bit (limit 32768) value,
// with its negative reading in brackets from the limit up.
QString SignedText(int32_t v, int32_t limit) {
    // Below the limit the two readings agree and one number is enough. At 200 with limit 128 the
    // negative reading is 200-256, giving "200 (-56)".
    if (v < limit) return QString::number(v);
    return QStringLiteral("%1 (%2)").arg(v).arg(v - 2 * limit);
}

}  // namespace

// ------------------------------------------------------------------ controls

LampImage::LampImage(QWidget* parent) : ClickLabel(parent) { setPixmap(platform::LampPixmap(false)); }

void LampImage::SetLit(bool lit) {
    lit_ = lit;
    setPixmap(platform::LampPixmap(lit));
}

// ------------------------------------------------------------------ load

frmRegisters::frmRegisters(MainForm& frame) : frame_(frame), machine_(frame.machine()), cpu_(frame.cpu()) {
    setObjectName(QStringLiteral("frmRegisters"));
    SetToolWindowStyle(true);
    // A narrow face keeps the longest values ("32768 (-32768)") clear of the
    // hexadecimal labels beside them.
    QFont f(QStringLiteral("DejaVu Sans Condensed"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(7.5);
    setFont(f);
    // The light grey of the lamp pictures, so that they sit flush.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    p.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setAutoFillBackground(true);

    // This must come before everything below, which uses the lamps, Timer1 and CurrentInstruction
    // without a null check. It also comes after setFont, because the controls take their font from
    // the window's.
    BuildControls();
    setWindowTitle(QStringLiteral("A Z80 regiszterei"));
    BuildMenus();
    CurrentInstruction->setText(QStringLiteral("Ismeretlen"));
    heard_ = machine_.listeners.Subscribe(*this);
    // The size is set when the window's frame exists (showEvent).
    for (LampImage* lamp : {M1LED, HaltLED, INTLED, NMILED}) lamp->SetLit(false);
    Timer1->stop();
    // One millisecond is what ApplySpeed works out for slider position 0, where the slider starts.
    // ApplySpeed has not run yet, so the interval is set here for the first start of the timer.
    Timer1->setInterval(1);
    CurrentInstruction->setText(QStringLiteral("<Ismeretlen>"));
    CurrentInstruction->adjustSize();
    // The break-before options are the menu's check marks, all off.
    cpu_.INBreak = cpu_.OUTBreak = cpu_.RAMWriteBreak = false;
    // Every register 0, the processor stopped.
    cpu_.SetObserver(this);
    // The observer is already set, so the changes this call reports are painted on the new
    // controls.
    cpu_.LoadState();
    // The port selections and latches survived an earlier closing.
    ShowPort(PortFrame::IN, false);
    ShowPort(PortFrame::OUT, false);
    // The buttons' access keys (Alt+B, Alt+T, Alt+M, Alt+L) work only while
    // the focus is inside the window.
    FocusFirstControl();
}

// The comparison leaves an observer that has since taken this window's place alone. After OnUnload
// it is false, so the release is not done twice.
frmRegisters::~frmRegisters() {
    if (cpu_.Observer() == this) cpu_.SetObserver(nullptr);
}

// Cuts the ways in which the machine, the timer and the processor call this window, while its
// controls still exist. A tick that arrives all the same meets the IsUnloaded check in
// Timer1_Timer.
void frmRegisters::OnUnload() {
    heard_.Cancel();
    Timer1->stop();
    if (cpu_.Observer() == this) cpu_.SetObserver(nullptr);
}

void frmRegisters::showEvent(QShowEvent* e) {
    platform::ChildWindow::showEvent(e);
    // The size is set once, on the first show that finds the MDI frame. A show without that frame
    // leaves sized_ false, so a later one tries again.
    if (sized_ || !SubWindow()) return;
    sized_ = true;
    SetFixedOuterSizeTwips(9750, 5250);
}

void frmRegisters::BuildMenus() {
    AddFileMenu(*this, frame_, {MenuItem::Close, MenuItem::Exit}, *this);
    AddViewMenu(*this, frame_, {true, ViewMenuOwnItem::Registers}, *this);
    mnuTools = AddMenu(QString::fromUtf8(LocalisedTexts::ToolsMenuText));
    mnuINBreak = AddMenuItem(mnuTools, QStringLiteral("Törés &IN előtt"));
    mnuOUTBreak = AddMenuItem(mnuTools, QStringLiteral("Törés &OUT előtt"));
    mnuRAMWriteBreak = AddMenuItem(mnuTools, QStringLiteral("Törés &RAM írás előtt"));
    // The toggled signals are connected further down, so nothing here reaches the processor. The
    // constructor clears the three break flags itself, which keeps marks and flags in step when
    // the window is opened anew.
    for (QAction* a : {mnuINBreak, mnuOUTBreak, mnuRAMWriteBreak}) {
        a->setCheckable(true);
        a->setChecked(false);
    }
    AddHelpMenu(*this, frame_, *this);

    connect(mnuRegisters, &QAction::triggered, this, [this] {
        // A click on a checkable action flips its mark before triggered arrives. Setting it again
        // keeps the item checked while this window is open.
        mnuRegisters->setChecked(true);
        frame_.mnuRegisters_Click();
    });
    // Each option is its own check mark; the processor reads it at fetch.
    connect(mnuINBreak, &QAction::toggled, this, [this](bool on) { cpu_.INBreak = on; });
    connect(mnuOUTBreak, &QAction::toggled, this, [this](bool on) { cpu_.OUTBreak = on; });
    connect(mnuRAMWriteBreak, &QAction::toggled, this, [this](bool on) { cpu_.RAMWriteBreak = on; });
}

QGroupBox* frmRegisters::AddFrame(const QString& caption, int left, int top, int width, int height) {
    QGroupBox* box = nullptr;
    platform::BuildControls(this, {{platform::ControlKind<QGroupBox>{},
                                    &box,
                                    QStringLiteral("Frame ") + caption,
                                    "",
                                    {left, top, width, height}}});
    // The margin lowers the drawn border by seven pixels, so the caption label placed at the top
    // edge lies across the line.
    box->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid #808080; margin-top: 7px; }"));
    // The caption is a label on the frame's top line: the group box's own
    // title clips the accents of capitals ("Óra"). The contents keep their
    // places from the frame's top edge.
    auto* title = new QLabel(QStringLiteral(" %1 ").arg(caption), box);
    title->setObjectName(QStringLiteral("Frame ") + caption + QStringLiteral(" caption"));
    title->setFont(font());
    title->setPalette(palette());
    // The filled background covers the border line behind the letters.
    title->setAutoFillBackground(true);
    // Measured after the font is set, since the geometry below takes its width and height from
    // this size.
    title->adjustSize();
    // Room above the text for the accents of capitals.
    title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    title->setGeometry(5, 0, title->width(), title->height() + 3);
    // The caption is the key for FrameBox, so captions must differ: a second frame with the same
    // one would replace the first in the map.
    frames_[caption] = box;
    return box;
}

namespace {

using platform::ControlRow;
constexpr platform::ControlKind<LampImage> LampPicture{};
constexpr int kLampSize = 240;

// The eight bit lamps of an 8-bit register, bit 7 leftmost.
std::vector<ControlRow> BitLamps(Register reg, std::array<LampImage*, 8>& lamps) {
    // The rows only hold addresses inside lamps. The widgets are stored there when FillFrame
    // passes the rows to BuildControls, so the array must outlive that call and its elements must
    // not be used before it. Bit 7 sits at 90 and bit 0 at 90+195*7=1455; the step of 195 is less
    // than the lamp's 240, so neighbours overlap by 45 twips.
    std::vector<ControlRow> rows;
    for (int i = 7; i >= 0; --i)
        rows.push_back({LampPicture,
                        &lamps[static_cast<size_t>(i)],
                        QStringLiteral("Reg%1Bit(%2)").arg(ObjectName(reg)).arg(i),
                        "",
                        {90 + 195 * (7 - i), 210, kLampSize, kLampSize}});
    return rows;
}

// A letter centred under the lamp whose left edge is lampLeft.
ControlRow Letter(const QString& text, int lampLeft, int top, QLabel** member = nullptr, QString name = {}) {
    using namespace platform::controls;
    // The label is 360 wide and the lamp 240, so starting (360-240)/2=60 further left puts both on
    // the same centre.
    return {Label, member, std::move(name), text, {lampLeft - 60, top, 360, 240}, Centred};
}

}  // namespace

void frmRegisters::FillFrame(QGroupBox* frame, std::vector<ControlRow> rows, const std::vector<ValueLabel>& values) {
    using namespace platform::controls;
    // Value labels are appended as further rows, so one BuildControls call makes the whole frame.
    // They read "0" until the first display.
    for (const ValueLabel& v : values) rows.push_back({ClickableLabel, v.member, v.name, QStringLiteral("0"), v.at});
    // A frame with a style sheet does not hand the window's font down.
    platform::BuildControls(frame, rows, font());
    // A second pass is needed because *v.member is filled only by the BuildControls call above. A
    // label without a target gets no click handler, and so cannot be edited.
    for (const ValueLabel& v : values)
        if (v.target) AddTarget(frame, *v.member, v);
}

void frmRegisters::AddTarget(QGroupBox* frame, ClickLabel* label, const ValueLabel& value) {
    Target t;
    t.target = *value.target;
    t.label = label;
    // The frame's place in twips, back from pixels exactly as it was set.
    t.leftTwips = value.at.left + platform::PixelsToTwipsX(frame->x(), this) + value.boxOffset;
    // The entry box is a child of the window while the label is a child of its frame, so both
    // offsets are added. For A's hexadecimal label the left edge is 15+1455-390=1080; the negative
    // boxOffset keeps the 600 wide box inside the frame, which ends at 1770.
    t.topTwips = value.at.top + platform::PixelsToTwipsY(frame->y(), this);
    const bool dec = t.target.radix == EditRadix::Dec;
    const EditKind kind = t.target.kind;
    const bool narrow = kind == EditKind::INPort || kind == EditKind::INValue || kind == EditKind::OUTPort;
    // The range limits what Commit accepts as text. It depends on the kind of target and not on
    // the register's width: A gets the 32-bit range just as HL does, and only port numbers and the
    // IN value get the 16-bit one.
    t.range = dec ? (narrow ? EditRange::Dec16 : EditRange::Dec32) : (narrow ? EditRange::Hex16 : EditRange::Hex32);
    targets_.push_back(t);
    label->setCursor(Qt::IBeamCursor);
    // The target is captured by value because t is local and targets_ may move its elements as it
    // grows. ValueLabel_Click looks the entry up again at each click.
    connect(label, &ClickLabel::clicked, this, [this, target = t.target] { ValueLabel_Click(target); });
}

// Call this after FillFrame, which puts the lamp widgets into views.bits; before that there is
// nothing to connect.
void frmRegisters::ConnectBitLamps(Register reg, const Views& views) {
    for (int i = 0; i < 8; ++i)
        connect(views.bits[static_cast<size_t>(i)], &ClickLabel::clicked, this,
                [this, reg, i] { BitLamp_Click(reg, i); });
}

void frmRegisters::BuildRegisterFrames() {
    using enum Register;
    using enum EditRadix;
    // Main 8-bit registers: bit lamps, signed decimal and hexadecimal.
    struct Place {
        Register reg;
        int left, top;
    };
    for (const Place& m : {Place{A, 15, -15}, Place{B, 15, 705}, Place{C, 1800, 705}, Place{D, 15, 1425},
                           Place{E, 1800, 1425}, Place{H, 15, 2145}, Place{L, 1800, 2145}}) {
        const QString name = ObjectName(m.reg);
        Views& v = ViewsOf(m.reg);
        v.signedForm = true;
        FillFrame(AddFrame(Caption(m.reg), m.left, m.top, 1755), BitLamps(m.reg, v.bits),
                  {{&v.dec, QStringLiteral("Reg%1DecValue").arg(name), {75, 435}, EditTarget::Of(m.reg, Dec)},
                   {&v.hex, QStringLiteral("Reg%1HexValue").arg(name), {1455, 435}, EditTarget::Of(m.reg, Hex), -390}});
        ConnectBitLamps(m.reg, v);
    }
    // F and F': flag lamps with their letters; bits 5 and 3 have none.
    for (Register reg : {F, Ft}) {
        std::vector<ControlRow> rows = BitLamps(reg, ViewsOf(reg).bits);
        const std::pair<int, const char*> letters[] = {{7, "S"}, {6, "Z"}, {4, "H"}, {2, "V"}, {1, "N"}, {0, "C"}};
        for (const auto& [bit, text] : letters) {
            // The same formula as in BitLamps, so that each letter falls under its lamp; bit 2
            // gives 90+195*5=1065. The two must change together.
            const int lampLeft = 90 + 195 * (7 - bit);
            // Only this letter's label is kept in a member, because StateChanged rewrites it while
            // the program runs. The other letters stay as built.
            if (bit == 2)
                rows.push_back(Letter(QString::fromLatin1(text), lampLeft, 420,
                                      reg == Ft ? &regFtPVLabel_ : &regFPVLabel_,
                                      QStringLiteral("Reg%1PVLabel").arg(ObjectName(reg))));
            else
                rows.push_back(Letter(QString::fromLatin1(text), lampLeft, 420));
        }
        FillFrame(AddFrame(Caption(reg), reg == Ft ? 7230 : 1800, -15, 1755), std::move(rows), {});
        ConnectBitLamps(reg, ViewsOf(reg));
    }
    // Alternate registers and I: plain decimal and hexadecimal. R counts by
    // itself and cannot be edited.
    for (const Place& w : {Place{At, 6045, -15}, Place{Bt, 6045, 705}, Place{Ct, 7230, 705}, Place{Dt, 6045, 1425},
                           Place{Et, 7230, 1425}, Place{Ht, 6045, 2145}, Place{Lt, 7230, 2145}, Place{I, 2205, 4050},
                           Place{R, 3390, 4050}}) {
        const QString name = ObjectName(w.reg);
        Views& v = ViewsOf(w.reg);
        // An empty target for R makes FillFrame skip AddTarget, which leaves its labels without
        // the edit cursor and the click handler.
        const auto target = [&w](EditRadix radix) {
            return w.reg == R ? std::nullopt : std::optional(EditTarget::Of(w.reg, radix));
        };
        FillFrame(
            AddFrame(Caption(w.reg), w.left, w.top, 1155), {},
            {{&v.dec, QStringLiteral("Reg%1DecValue").arg(name), {75, 435}, target(Dec)},
             {&v.hex, QStringLiteral("Reg%1HexValue").arg(name), {825, 435}, target(Hex), w.reg == I ? -330 : -390}});
    }
    // PC: hexadecimal only.
    FillFrame(AddFrame(Caption(PC), 15, 4050, 675), {},
              {{&ViewsOf(PC).hex, QStringLiteral("RegPCHexValue"), {150, 435}, EditTarget::Of(PC, Hex), -120}});
}

void frmRegisters::BuildWordFrames() {
    using enum RegisterPair;
    using enum EditRadix;
    // Pairs, index registers and SP: memory word, decimal, hexadecimal.
    struct Place {
        RegisterPair pair;  // the pair, or
        Register reg;       // the 16-bit register when pair is AF
        int left, top;
    };
    for (const Place& w : {Place{BC, {}, 3585, 705}, Place{DE, {}, 3585, 1425}, Place{HL, {}, 3585, 2145},
                           Place{AF, Register::IX, 15, 3105}, Place{AF, Register::IY, 1800, 3105},
                           Place{AF, Register::SP, 3585, 3105}}) {
        // AF serves as the mark for "use reg instead", which works because no word frame shows AF
        // itself.
        const bool isPair = w.pair != AF;
        const QString name = isPair ? ObjectName(w.pair) : ObjectName(w.reg);
        Views& v = isPair ? ViewsOf(w.pair) : ViewsOf(w.reg);
        // Only the pairs show the negative reading: 40000 appears as "40000 (-25536)" in BC but as
        // plain "40000" in IX.
        v.signedForm = isPair;
        const auto target = [&](EditRadix radix) {
            return isPair ? EditTarget::Of(w.pair, radix) : EditTarget::Of(w.reg, radix);
        };
        FillFrame(AddFrame(isPair ? Caption(w.pair) : Caption(w.reg), w.left, w.top, 1755), {},
                  {{&v.idx,
                    QStringLiteral("Reg%1IndexValue").arg(name),
                    {765, 180},
                    isPair ? EditTarget::WordAt(w.pair) : EditTarget::WordAt(w.reg),
                    330},
                   {&v.dec, QStringLiteral("Reg%1DecValue").arg(name), {75, 435}, target(Dec)},
                   {&v.hex, QStringLiteral("Reg%1HexValue").arg(name), {1260, 435}, target(Hex), -200}});
    }
    // The alternate pairs have no memory word label, so idx stays null and ShowMemoryWord returns
    // at once for them.
    for (const Place& w : {Place{BCt, {}, 8415, 705}, Place{DEt, {}, 8415, 1425}, Place{HLt, {}, 8415, 2145}}) {
        const QString name = ObjectName(w.pair);
        Views& v = ViewsOf(w.pair);
        FillFrame(AddFrame(Caption(w.pair), w.left, w.top, 1155), {},
                  {{&v.dec, QStringLiteral("Reg%1DecValue").arg(name), {75, 435}, EditTarget::Of(w.pair, Dec)},
                   {&v.hex, QStringLiteral("Reg%1HexValue").arg(name), {675, 435}, EditTarget::Of(w.pair, Hex), -200}});
    }
}

void frmRegisters::BuildFlipFlopAndPortFrames() {
    // Interrupt flip-flops.
    {
        constexpr int L = kLampSize;
        FillFrame(AddFrame(QStringLiteral("IFF"), 720, 4050, 585),
                  {{LampPicture, &IFF1Bit, "IFF1Bit", "", {90, 210, L, L}},
                   {LampPicture, &IFF2Bit, "IFF2Bit", "", {300, 210, L, L}},
                   Letter(QStringLiteral("1"), 90, 435),
                   Letter(QStringLiteral("2"), 300, 435)},
                  {});
        FillFrame(AddFrame(QStringLiteral("IMF"), 1335, 4050, 585),
                  {{LampPicture, &IMFaBit, "IMFaBit", "", {90, 210, L, L}},
                   {LampPicture, &IMFbBit, "IMFbBit", "", {285, 210, L, L}},
                   Letter(QStringLiteral("a"), 90, 435),
                   Letter(QStringLiteral("b"), 285, 435)},
                  {});
        // This array copies the lamp pointers, so it has to follow the two FillFrame calls that
        // set them.
        const std::pair<LampImage*, Register> flipFlops[] = {
            {IFF1Bit, Register::IFF1}, {IFF2Bit, Register::IFF2}, {IMFaBit, Register::IMFa}, {IMFbBit, Register::IMFb}};
        for (const auto& [lamp, which] : flipFlops)
            connect(lamp, &ClickLabel::clicked, this, [this, which = which] { FlipFlop_Click(which); });
    }
    // Port frames, with their design texts until a port is selected.
    {
        using enum EditRadix;
        Views& v = inViews_;
        FillFrame(
            AddFrame(QStringLiteral("IN"), 4845, 4050, 1155), {},
            {{&v.idx, QStringLiteral("INPortIndexValue"), {270, 210}, EditTarget::Port(EditKind::INValue, Hex), 260},
             {&v.dec, QStringLiteral("INPortDecValue"), {75, 435}, EditTarget::Port(EditKind::INPort, Dec)},
             {&v.hex, QStringLiteral("INPortHexValue"), {825, 450}, EditTarget::Port(EditKind::INPort, Hex), -300}});
        Views& o = outViews_;
        FillFrame(
            AddFrame(QStringLiteral("OUT"), 6045, 4050, 1155), {},
            {{&o.idx, QStringLiteral("OUTPortIndexValue"), {270, 210}, std::nullopt},
             {&o.dec, QStringLiteral("OUTPortDecValue"), {75, 435}, EditTarget::Port(EditKind::OUTPort, Dec)},
             {&o.hex, QStringLiteral("OUTPortHexValue"), {825, 435}, EditTarget::Port(EditKind::OUTPort, Hex), -300}});
        // FillFrame starts labels at "0"; these texts replace that, and the size is adjusted again
        // to fit.
        for (Views* p : {&v, &o}) {
            p->idx->setText(QStringLiteral("(Port) = 00"));
            p->hex->setText(QStringLiteral("00"));
            p->idx->adjustSize();
            p->hex->adjustSize();
        }
    }
}

void frmRegisters::BuildControls() {
    BuildRegisterFrames();
    BuildWordFrames();
    BuildFlipFlopAndPortFrames();
    using namespace platform::controls;
    constexpr int L = kLampSize;
    // The clock frame. A frame with a style sheet does not hand the
    // window's font down to its controls.
    // clang-format off
    platform::BuildControls(AddFrame(QStringLiteral("Óra"), 7245, 3825, 2310, 945), {
        {LampPicture, &M1LED, "M1LED", "", {90, 240, L, L}},
        {ClickableLabel, nullptr, "M1Label", "M1", {390, 255}},
        {Button, &SingleStep, "SingleStep", "&Léptet", {1050, 240, 1155, 360}, Disabled},
        {Slider, &Speed, "Speed", "", {45, 585, 2235, 270}},
    }, font());
    // clang-format on
    // The current instruction, the buttons, the status lamps with their
    // labels, and the entry box that opens over a clicked value label.
    // clang-format off
    platform::BuildControls(this, {
        {ClickableLabel, nullptr, "CurrentInstructionHeading", "Aktuális utasítás", {3960, 90}},
        {ClickableLabel, &CurrentInstruction, "CurrentInstruction", "Ismeretlen", {3960, 300}},
        {Button, &BusRequest, "BusRequest", "&BUSREQ", {6045, 3045, 1155, 360}},
        {Button, &Reset, "Reset", "&Törlés", {7230, 3045, 1155, 360}},
        {Button, &NMI, "NMI", "N&MI", {8415, 3045, 1155, 360}},
        {LampPicture, &BusackLED, "BusackLED", "", {6105, 3495, L, L}},
        {ClickableLabel, nullptr, "BusackLEDLabel", Caption(Register::BusAck), {6405, 3510}},
        {LampPicture, &HaltLED, "HaltLED", "", {7335, 3495, L, L}},
        {ClickableLabel, nullptr, "HaltLEDLabel", "HALT", {7635, 3510}},
        {LampPicture, &NMILED, "NMILED", "", {8505, 3495, L, L}},
        {ClickableLabel, nullptr, "NMILEDLabel", "NMI", {8805, 3510}},
        {LampPicture, &INTLED, "INTLED", "", {6105, 3705, L, L}},
        {ClickableLabel, nullptr, "INTLEDLabel", "INT", {6405, 3720}},
        {TextBox, &EnterRegisterValue, "EnterRegisterValue", "", {0, 0, 600, 285}, Hidden},
    });
    // clang-format on
    Speed->setRange(0, kManualSpeed);
    // The value is set before valueChanged is connected. ApplySpeed uses Timer1, which is created
    // only at the end of this method.
    Speed->setValue(0);
    Speed->setPageStep(5);
    Speed->setSingleStep(1);
    Speed->setTickInterval(1);
    Speed->setTickPosition(QSlider::TicksBelow);
    connect(SingleStep, &QPushButton::clicked, this, &frmRegisters::SingleStep_Click);
    connect(Speed, &QSlider::valueChanged, this, [this] { ApplySpeed(); });
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::TypeWriter);
    // Half a point above the window's font, so 8 points with the 7.5 set in the constructor.
    fixed.setPointSizeF(font().pointSizeF() + 0.5);
    fixed.setBold(true);
    CurrentInstruction->setFont(fixed);
    connect(BusRequest, &QPushButton::clicked, this, &frmRegisters::BusRequest_Click);
    connect(Reset, &QPushButton::clicked, this, &frmRegisters::Reset_Click);
    connect(NMI, &QPushButton::clicked, this, &frmRegisters::NMI_Click);
    EnterRegisterValue->setMaxLength(32767);
    // Paste from a context menu would insert text without key presses, past the FilterEditKey
    // check in eventFilter.
    EnterRegisterValue->setContextMenuPolicy(Qt::NoContextMenu);
    EnterRegisterValue->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frmRegisters::Timer1_Timer);
}

QLabel* frmRegisters::Control(const QString& name) const { return findChild<QLabel*>(name); }

const frmRegisters::Target* frmRegisters::FindTarget(const EditTarget& target) const {
    // The pointer returned leads into targets_, which grows only while the window is being built,
    // so it stays valid for the handlers. A target that was never added gives null, which callers
    // must check.
    for (const Target& t : targets_)
        if (t.target == target) return &t;
    return nullptr;
}

ClickLabel* frmRegisters::TargetLabel(const EditTarget& target) const {
    const Target* t = FindTarget(target);
    return t ? t->label : nullptr;
}

QGroupBox* frmRegisters::FrameBox(const QString& caption) const {
    // find is used because operator[] would add a null entry for an unknown caption.
    auto it = frames_.find(caption);
    return it == frames_.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------ displays

void frmRegisters::ShowValue(Views& views, int32_t v, int hexDigits, int32_t signedLimit) {
    // Any of the labels may be missing: PC has no decimal label, and F and F' have only lamps.
    if (views.dec) {
        views.dec->setText(views.signedForm ? SignedText(v, signedLimit) : QString::number(v));
        views.dec->adjustSize();
    }
    if (views.hex) {
        views.hex->setText(HexText(v, hexDigits));
        views.hex->adjustSize();
    }
    // The first element stands for all eight, since BitLamps sets up the whole row or is not used
    // at all. The value 81H lights bits 7 and 0.
    if (views.bits[0])
        for (int i = 0; i < 8; ++i) views.bits[static_cast<size_t>(i)]->SetLit(((v >> i) & 1) != 0);
}

void frmRegisters::ShowMemoryWord(Views& views, std::string_view name, int32_t p) {
    if (!views.idx) return;
    const Ram& ram = machine_.RAM;
    // The Z80 keeps the low byte first: with 34H at p and 12H at p+1 the label reads "(HL) =
    // 1234".
    const int32_t word = ram.Read(p + 1) * 256 + ram.Read(p);
    views.idx->setText(
        QStringLiteral("(%1) = %2")
            .arg(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), HexText(word, 4)));
    views.idx->adjustSize();
}

void frmRegisters::ShowRegister(Register r) {
    // The mask tells the register's width. A 16-bit one gets four digits and the limit 32768, the
    // others two digits and 128, so C8H in A shows as "200 (-56)" and "C8".
    const bool wide = kRegisterRows[IndexOf(r)].mask == 0xFFFF;
    Views& views = ViewsOf(r);
    const int32_t v = cpu_.Registers()[r];
    ShowValue(views, v, wide ? 4 : 2, wide ? 32768 : 128);
    ShowMemoryWord(views, kRegisterRows[IndexOf(r)].name, v);
}

// Rereads the word under every pointer, because a memory write can change what a label shows
// although no register has changed. Pairs without such a label are passed over in ShowMemoryWord.
void frmRegisters::ShowMemoryWords() {
    const RegisterFile& r = cpu_.Registers();
    for (size_t p = 0; p < kPairCount; ++p)
        ShowMemoryWord(pairViews_[p], kPairRows[p].name, r.Word(static_cast<RegisterPair>(p)));
    for (Register k : {Register::IX, Register::IY, Register::SP})
        ShowMemoryWord(ViewsOf(k), kRegisterRows[IndexOf(k)].name, r[k]);
}

void frmRegisters::StateChanged(const StateChanges& changed) {
    const RegisterFile& r = cpu_.Registers();
    // The loop relies on the enum's order: registers with number labels or bit lamps must stand
    // before IFF1. The flip-flops are left to ShowLamps and BusAck to SetBusAckViews.
    for (size_t k = 0; k < IndexOf(Register::IFF1); ++k)
        if (changed.Has(static_cast<Register>(k))) ShowRegister(static_cast<Register>(k));
    for (size_t p = 0; p < kPairCount; ++p) {
        const auto pair = static_cast<RegisterPair>(p);
        if (!changed.HasPair(pair)) continue;
        ShowValue(pairViews_[p], r.Word(pair), 4, 32768);
        ShowMemoryWord(pairViews_[p], kPairRows[p].name, r.Word(pair));
    }
    ShowLamps(changed);
    if (changed.Has(Register::BusAck)) SetBusAckViews(r.BusAck());
    if (changed.Has(Shown::PVLetter)) regFPVLabel_->setText(QString(QChar::fromLatin1(r.PVLetter())));
    if (changed.Has(Shown::PVLetterAlternate))
        regFtPVLabel_->setText(QString(QChar::fromLatin1(r.PVLetterAlternate())));
    if (changed.Has(Shown::Instruction)) {
        CurrentInstruction->setText(platform::QtText(cpu_.InstructionText()));
        CurrentInstruction->adjustSize();
    }
    // When only the value has changed the second argument is true and the port number is left as
    // it is. If the port changed, both are rewritten.
    if (changed.Has(Shown::INPort) || changed.Has(Shown::INValue)) ShowPort(PortFrame::IN, !changed.Has(Shown::INPort));
    if (changed.Has(Shown::OUTPort) || changed.Has(Shown::OUTValue))
        ShowPort(PortFrame::OUT, !changed.Has(Shown::OUTPort));
}

void frmRegisters::ShowLamps(const StateChanges& changed) {
    const RegisterFile& r = cpu_.Registers();
    const std::pair<Register, LampImage*> flipFlops[] = {
        {Register::IFF1, IFF1Bit}, {Register::IFF2, IFF2Bit}, {Register::IMFa, IMFaBit}, {Register::IMFb, IMFbBit}};
    for (const auto& [reg, lamp] : flipFlops)
        if (changed.Has(reg)) lamp->SetLit(r.On(reg));
    // These four lamps follow the processor's own lamp states, not register bits. The BUSACK lamp
    // is missing here because SetBusAckViews sets it together with the run controls.
    const std::pair<Lamp, LampImage*> lamps[] = {
        {Lamp::M1, M1LED}, {Lamp::Halt, HaltLED}, {Lamp::INT, INTLED}, {Lamp::NMI, NMILED}};
    for (const auto& [which, lamp] : lamps)
        if (changed.Has(which)) lamp->SetLit(cpu_.LampLit(which));
}

void frmRegisters::ShowPort(PortFrame port, bool onlyValue) {
    const RegisterFile& r = cpu_.Registers();
    const bool in = port == PortFrame::IN;
    Views& v = in ? inViews_ : outViews_;
    if (!onlyValue) {
        const int number = in ? r.INPort() : r.OUTPort();
        v.dec->setText(QString::number(number));
        v.hex->setText(HexText(number, 2));
        v.dec->adjustSize();
        v.hex->adjustSize();
    }
    const int value = in ? r.INValue() : r.OUTValue();
    // The mask keeps the value within the two digits of the label.
    v.idx->setText(QStringLiteral("(Port) = ") + HexText(value & 0xFF, 2));
    v.idx->adjustSize();
}

void frmRegisters::MemoryWritten(int32_t /*first*/, int32_t /*last*/, Origin /*by*/) { ShowMemoryWords(); }

// ------------------------------------------------------------------ run control

void frmRegisters::SetBusAckViews(bool busAck) {
    BusackLED->SetLit(busAck);
    // A granted bus stops both ways of stepping. On release the slider's position decides which
    // returns, and the timer starts with the interval it last had.
    if (busAck) {
        Timer1->stop();
        SingleStep->setEnabled(false);
    } else if (Speed->value() != kManualSpeed) {
        Timer1->start();
    } else {
        SingleStep->setEnabled(true);
    }
}

// One call is a half-step, so a whole instruction takes two timer ticks or two presses of Single
// step.
void frmRegisters::Step() { cpu_.StepCPU(); }

// Enabled only in manual mode with the bus free.
void frmRegisters::SingleStep_Click() { Step(); }

// ApplySpeed may start the timer while the bus is granted, when the slider is moved then. Such
// ticks do nothing here until BusAck falls.
void frmRegisters::Timer1_Timer() {
    if (IsUnloaded()) {
        Timer1->stop();
        return;
    }
    // The window repaints between ticks, from the event loop.
    if (!cpu_.Registers().BusAck()) Step();
}

void frmRegisters::ApplySpeed() {
    if (Speed->value() == kManualSpeed) {
        Timer1->stop();
        // With the bus granted the button stays disabled; SetBusAckViews enables it on release, as
        // the slider is then still at manual.
        if (cpu_.Registers().BusAck()) return;
        // Enabling comes before setFocus, because a disabled widget does not accept the focus.
        SingleStep->setEnabled(true);
        SingleStep->raise();
        SingleStep->setFocus();
        return;
    }
    // Each position adds 1000/25=40 ms: position 3 gives 120 ms and position 24 gives 960 ms.
    // Position 0 is raised to 1 ms, since a zero interval would make the timer fire whenever the
    // event loop is idle.
    int interval = 1000 / kManualSpeed * Speed->value();
    if (interval == 0) interval = 1;
    Timer1->setInterval(interval);
    Timer1->start();
    SingleStep->setEnabled(false);
}

void frmRegisters::BreakRequested() {
    // Inside a half-step: the slider goes to manual and the timer stops at
    // once; the window repaints once control is back in the event loop.
    const QSignalBlocker block(Speed);
    // With the slider's signals blocked, valueChanged does not call ApplySpeed, and the direct
    // call below runs it exactly once. That call is also needed when the slider is already at
    // manual, where setValue would signal nothing.
    Speed->setValue(kManualSpeed);
    ApplySpeed();
}

// The new BusAck reaches SetBusAckViews, which sets the timer and Single step.
void frmRegisters::BusRequest_Click() {
    cpu_.BusRequest();  // a break there moves the slider
}

void frmRegisters::Reset_Click() {
    // The text is set before the reset, so an instruction text reported during it is not
    // overwritten.
    CurrentInstruction->setText(QStringLiteral("<Ismeretlen>"));
    CurrentInstruction->adjustSize();
    // The processor's reset releases the bus, which starts the timer or
    // enables Single step by the slider's position.
    cpu_.Reset();
}

void frmRegisters::NMI_Click() { cpu_.PressNMI(); }

// ------------------------------------------------------------------ editing

void frmRegisters::ValueLabel_Click(const EditTarget& target) {
    const Target* t = FindTarget(target);
    if (!t) return;
    EnterRegisterValue->move(platform::TwipsToPixelsX(t->leftTwips, this),
                             platform::TwipsToPixelsY(t->topTwips - 60, this));
    // Set before the box can take a key: eventFilter takes the radix from it, and Commit uses it
    // as the place to write to.
    editTarget_ = target;
    EnterRegisterValue->show();
    EnterRegisterValue->raise();
    EnterRegisterValue->setFocus();
}

bool frmRegisters::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the entry box are handled here; other events and other objects go to the
    // base class.
    if (watched != EnterRegisterValue || event->type() != QEvent::KeyPress)
        return platform::ChildWindow::eventFilter(watched, event);
    return platform::InPlaceEntryKey(
        *EnterRegisterValue, *static_cast<QKeyEvent*>(event),
        [this](char c) { return FilterEditKey(c, editTarget_.radix); }, [this] { Commit(); });
}

void frmRegisters::Commit() {
    // The box is hidden and its text copied and cleared before EditValue runs, because a break
    // there can call back into this window. An empty text leaves the value as it was.
    EnterRegisterValue->hide();
    const QString text = EnterRegisterValue->text();
    if (text.isEmpty()) return;
    const Target* t = FindTarget(editTarget_);
    const std::optional<int32_t> value = t ? ConvertEditText(text.toStdString(), t->range) : std::nullopt;
    // A text that does not convert in its radix and range writes nothing.
    EnterRegisterValue->clear();
    if (!value) return;
    cpu_.EditValue(editTarget_, *value);  // a break that the fetch of an entered PC meets moves the slider
    // Two pointers one apart share a byte, so an edit can change more than one label. With BC=2000
    // and HL=2001, entering 1234 at (BC) puts 12 at 2001H, which is the low byte shown for (HL).
    ShowMemoryWords();
}

// The lamp is not switched here; it follows when StateChanged reports the register, so it shows
// what the processor holds.
void frmRegisters::BitLamp_Click(Register reg, int bit) { cpu_.FlipBit(reg, bit); }

void frmRegisters::FlipFlop_Click(Register flipFlop) { cpu_.ToggleFlipFlop(flipFlop); }

}  // namespace tessera
