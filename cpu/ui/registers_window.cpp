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
#include "frame/hex.h"
#include "frame/localised_texts.h"
#include "frame/ui/main_form.h"
#include "frame/ui/window_registry.h"
#include "platform/entry_keys.h"
#include "platform/lamp_pictures.h"
#include "platform/twips.h"

namespace tessera {

namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

WindowRegistration registration{WindowKind::Registers, [](MainForm& frame) { return new frmRegisters(frame); }};

constexpr int kManualSpeed = 25;
constexpr int kFrameHeight = 720;


QString HexText(int32_t v, int digits) { return QString::fromLatin1(Hex(static_cast<uint32_t>(v), digits)); }

// The decimal text of an 8-bit (limit 128) or 16-bit (limit 32768) value,
// with its negative reading in brackets from the limit up.
QString SignedText(int32_t v, int32_t limit) {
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

frmRegisters::frmRegisters(MainForm& frame)
    : frame_(frame), machine_(frame.machine()), cpu_(frame.cpu()) {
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

    BuildControls();
    setWindowTitle(QStringLiteral("A Z80 regiszterei"));
    BuildMenus();
    CurrentInstruction->setText(QStringLiteral("Ismeretlen"));
    heard_ = machine_.listeners.Subscribe(*this);
    // The size is set when the window's frame exists (showEvent).
    for (LampImage* lamp : {M1LED, HaltLED, INTLED, NMILED}) lamp->SetLit(false);
    Timer1->stop();
    Timer1->setInterval(1);
    CurrentInstruction->setText(QStringLiteral("<Ismeretlen>"));
    CurrentInstruction->adjustSize();
    // The break-before options are the menu's check marks, all off.
    cpu_.INBreak = cpu_.OUTBreak = cpu_.RAMWriteBreak = false;
    cpu_.BreakRequested = false;
    // Every register 0 through its setter, the processor stopped.
    cpu_.SetObserver(this);
    cpu_.LoadState();
    // The port selections and latches survived an earlier closing.
    ShowINPort(false);
    ShowOUTPort(false);
}

frmRegisters::~frmRegisters() {
    if (cpu_.Registers().Observer() == this) cpu_.SetObserver(nullptr);
}

void frmRegisters::OnUnload() {
    heard_.Cancel();
    Timer1->stop();
    if (cpu_.Registers().Observer() == this) cpu_.SetObserver(nullptr);
}

void frmRegisters::showEvent(QShowEvent* e) {
    platform::ChildWindow::showEvent(e);
    if (sized_ || !SubWindow()) return;
    sized_ = true;
    SetOuterSizeTwips(9750, 5250);
    SubWindow()->setFixedSize(SubWindow()->size());
}

void frmRegisters::BuildMenus() {
    const LocalisedTextTable& t = LocalisedTexts();
    mnuFile = AddMenu(QStringLiteral("&File"));
    mnuClose = AddMenuItem(mnuFile, QStringLiteral("&Bezárás"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    mnuExit = AddMenuItem(mnuFile, QStringLiteral("&Kilépés"));
    const ViewMenuItems view = AddViewMenu(*this, frame_, {true, ViewMenuOwnItem::Registers});
    mnuView = view.menu;
    mnuNew = view.newSource;
    mnuMemoryViewer = view.memoryViewer;
    mnuVirtualMachine = view.virtualMachine;
    mnuRegisters = view.registers;
    mnuTools = AddMenu(QStringLiteral("&Eszközök"));
    mnuINBreak = AddMenuItem(mnuTools, U(t.BreakBeforeInCaption));
    mnuOUTBreak = AddMenuItem(mnuTools, U(t.BreakBeforeOutCaption));
    mnuRAMWriteBreak = AddMenuItem(mnuTools, U(t.BreakBeforeRamWriteCaption));
    for (QAction* a : {mnuINBreak, mnuOUTBreak, mnuRAMWriteBreak}) {
        a->setCheckable(true);
        a->setChecked(false);
    }
    const HelpMenuItems help = AddHelpMenu(*this, frame_);
    mnuHelp = help.menu;
    mnuHelpContents = help.contents;
    mnuTechnicalSupport = help.support;
    mnuAbout = help.about;

    connect(mnuClose, &QAction::triggered, this, [this] { Unload(); });
    connect(mnuExit, &QAction::triggered, &frame_, &MainForm::mnuExit_Click);
    connect(mnuRegisters, &QAction::triggered, this, [this] {
        mnuRegisters->setChecked(true);
        frame_.mnuRegisters_Click();
    });
    // Each option is its own check mark; the processor reads it at fetch.
    connect(mnuINBreak, &QAction::toggled, this, [this](bool on) { cpu_.INBreak = on; });
    connect(mnuOUTBreak, &QAction::toggled, this, [this](bool on) { cpu_.OUTBreak = on; });
    connect(mnuRAMWriteBreak, &QAction::toggled, this, [this](bool on) { cpu_.RAMWriteBreak = on; });
}

QGroupBox* frmRegisters::AddFrame(const QString& caption, int left, int top, int width, int height) {
    auto* box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("Frame ") + caption);
    box->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid #808080; margin-top: 7px; }"));
    // The caption is a label on the frame's top line: the group box's own
    // title clips the accents of capitals ("Óra"). The contents keep their
    // places from the frame's top edge.
    auto* title = new QLabel(QStringLiteral(" %1 ").arg(caption), box);
    title->setObjectName(QStringLiteral("Frame ") + caption + QStringLiteral(" caption"));
    title->setFont(font());
    title->setPalette(palette());
    title->setAutoFillBackground(true);
    title->adjustSize();
    // Room above the text for the accents of capitals.
    title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    title->setGeometry(5, 0, title->width(), title->height() + 3);
    box->setGeometry(platform::TwipsToPixelsX(left, this), platform::TwipsToPixelsY(top, this),
                     platform::TwipsToPixelsX(width, this), platform::TwipsToPixelsY(height, this));
    frames_[caption] = box;
    return box;
}

ClickLabel* frmRegisters::AddLabel(QWidget* parent, const QString& name, int left, int top, const QString& text) {
    auto* label = new ClickLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font());
    label->move(platform::TwipsToPixelsX(left, this), platform::TwipsToPixelsY(top, this));
    label->adjustSize();
    return label;
}

LampImage* frmRegisters::AddLamp(QWidget* parent, const QString& name, int left, int top) {
    auto* lamp = new LampImage(parent);
    lamp->setObjectName(name);
    lamp->setGeometry(platform::TwipsToPixelsX(left, this), platform::TwipsToPixelsY(top, this),
                      platform::TwipsToPixelsX(240, this), platform::TwipsToPixelsY(240, this));
    return lamp;
}

QLabel* frmRegisters::AddLetter(QWidget* parent, const QString& text, int left, int top) {
    // Centred under the lamp that stands at left.
    auto* label = new QLabel(text, parent);
    label->setFont(font());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(platform::TwipsToPixelsX(left - 60, this), platform::TwipsToPixelsY(top, this),
                       platform::TwipsToPixelsX(360, this), platform::TwipsToPixelsY(240, this));
    return label;
}

ClickLabel* frmRegisters::AddValue(QGroupBox* frame, const QString& name, int left, int top,
                                      const std::string& key, int boxOffset) {
    ClickLabel* label = AddLabel(frame, name, left, top, QStringLiteral("0"));
    if (key.empty()) return label;
    int frameLeft = 0, frameTop = 0;
    // The frame's place in twips, back from pixels exactly as it was set.
    frameLeft = platform::PixelsToTwipsX(frame->x(), this);
    frameTop = platform::PixelsToTwipsY(frame->y(), this);
    Target t;
    t.label = label;
    t.leftTwips = left + frameLeft + boxOffset;
    t.topTwips = top + frameTop;
    const bool dec = key.size() > 4 && key.compare(key.size() - 4, 4, " dec") == 0;
    const bool narrow = key == "in dec" || key == "out dec" || key == "in hex" || key == "in idx" || key == "out hex";
    t.radix = dec ? EditRadix::Dec : EditRadix::Hex;
    t.range = dec ? (narrow ? EditRange::Dec16 : EditRange::Dec32) : (narrow ? EditRange::Hex16 : EditRange::Hex32);
    targets_[key] = t;
    label->setCursor(Qt::IBeamCursor);
    connect(label, &ClickLabel::clicked, this, [this, key] { ValueLabel_Click(key); });
    return label;
}

void frmRegisters::AddBitRow(QGroupBox* frame, const QString& reg, Views& views) {
    static const std::map<QString, Register> kRegisters = {
        {"A", Register::A}, {"F", Register::F}, {"B", Register::B}, {"C", Register::C},  {"D", Register::D},
        {"E", Register::E}, {"H", Register::H}, {"L", Register::L}, {"Ft", Register::Ft}};
    const Register which = kRegisters.at(reg);
    for (int i = 7; i >= 0; --i) {
        LampImage* lamp =
            AddLamp(frame, QStringLiteral("Reg%1Bit(%2)").arg(reg).arg(i), 90 + 195 * (7 - i), 210);
        views.bits[static_cast<size_t>(i)] = lamp;
        connect(lamp, &ClickLabel::clicked, this, [this, which, i] { BitLamp_Click(which, i); });
    }
}

void frmRegisters::BuildControls() {
    // Main 8-bit registers: bit lamps, signed decimal and hexadecimal.
    struct Main8 {
        const char* name;
        int left, top;
    };
    for (const Main8& m : {Main8{"A", 15, -15}, Main8{"B", 15, 705}, Main8{"C", 1800, 705}, Main8{"D", 15, 1425},
                           Main8{"E", 1800, 1425}, Main8{"H", 15, 2145}, Main8{"L", 1800, 2145}}) {
        const QString reg = QString::fromLatin1(m.name);
        QGroupBox* box = AddFrame(reg, m.left, m.top, 1755);
        Views& v = views_[m.name];
        AddBitRow(box, reg, v);
        const std::string key = QString(reg).toLower().toStdString();
        v.dec = AddValue(box, QStringLiteral("Reg%1DecValue").arg(reg), 75, 435, key + " dec", 0);
        v.hex = AddValue(box, QStringLiteral("Reg%1HexValue").arg(reg), 1455, 435, key + " hex", -390);
    }
    // F and F': flag lamps with their letters.
    for (bool alternate : {false, true}) {
        const QString reg = alternate ? QStringLiteral("Ft") : QStringLiteral("F");
        QGroupBox* box = AddFrame(alternate ? QStringLiteral("F'") : QStringLiteral("F"), alternate ? 7230 : 1800,
                                  -15, 1755);
        AddBitRow(box, reg, views_[reg.toStdString()]);
        const std::pair<int, const char*> letters[] = {{7, "S"}, {6, "Z"}, {4, "H"}, {2, "V"}, {1, "N"}, {0, "C"}};
        for (const auto& [bit, text] : letters) {
            QLabel* letter = AddLetter(box, QString::fromLatin1(text), 90 + 195 * (7 - bit), 420);
            if (bit == 2) {
                letter->setObjectName(QStringLiteral("Reg%1PVLabel").arg(reg));
                (alternate ? regFtPVLabel_ : regFPVLabel_) = letter;
            }
        }
    }
    // Pairs, index registers and SP: memory word, decimal, hexadecimal.
    struct Wide {
        const char* name;
        const char* caption;
        int left, top;
    };
    for (const Wide& w : {Wide{"BC", "BC", 3585, 705}, Wide{"DE", "DE", 3585, 1425}, Wide{"HL", "HL", 3585, 2145},
                          Wide{"IX", "IX", 15, 3105}, Wide{"IY", "IY", 1800, 3105}, Wide{"SP", "SP", 3585, 3105}}) {
        const QString reg = QString::fromLatin1(w.name);
        QGroupBox* box = AddFrame(QString::fromLatin1(w.caption), w.left, w.top, 1755);
        Views& v = views_[w.name];
        const std::string key = reg.toLower().toStdString();
        v.idx = AddValue(box, QStringLiteral("Reg%1IndexValue").arg(reg), 765, 180, key + " idx", 330);
        v.dec = AddValue(box, QStringLiteral("Reg%1DecValue").arg(reg), 75, 435, key + " dec", 0);
        v.hex = AddValue(box, QStringLiteral("Reg%1HexValue").arg(reg), 1260, 435, key + " hex", -200);
    }
    // Alternate registers, I and R: plain decimal and hexadecimal.
    for (const Wide& w : {Wide{"At", "A'", 6045, -15}, Wide{"Bt", "B'", 6045, 705}, Wide{"Ct", "C'", 7230, 705},
                          Wide{"Dt", "D'", 6045, 1425}, Wide{"Et", "E'", 7230, 1425}, Wide{"Ht", "H'", 6045, 2145},
                          Wide{"Lt", "L'", 7230, 2145}, Wide{"I", "I", 2205, 4050}, Wide{"R", "R", 3390, 4050}}) {
        const QString reg = QString::fromLatin1(w.name);
        QGroupBox* box = AddFrame(QString::fromLatin1(w.caption), w.left, w.top, 1155);
        Views& v = views_[w.name];
        // R counts by itself and cannot be edited.
        const std::string key = reg == "R" ? std::string() : reg.toLower().toStdString();
        v.dec = AddValue(box, QStringLiteral("Reg%1DecValue").arg(reg), 75, 435, key.empty() ? key : key + " dec", 0);
        v.hex = AddValue(box, QStringLiteral("Reg%1HexValue").arg(reg), 825, 435, key.empty() ? key : key + " hex",
                         reg == "I" ? -330 : -390);
    }
    for (const Wide& w : {Wide{"BCt", "BC'", 8415, 705}, Wide{"DEt", "DE'", 8415, 1425}, Wide{"HLt", "HL'", 8415, 2145}}) {
        const QString reg = QString::fromLatin1(w.name);
        QGroupBox* box = AddFrame(QString::fromLatin1(w.caption), w.left, w.top, 1155);
        Views& v = views_[w.name];
        const std::string key = reg.toLower().toStdString();
        v.dec = AddValue(box, QStringLiteral("Reg%1DecValue").arg(reg), 75, 435, key + " dec", 0);
        v.hex = AddValue(box, QStringLiteral("Reg%1HexValue").arg(reg), 675, 435, key + " hex", -200);
    }
    // PC: hexadecimal only.
    {
        QGroupBox* box = AddFrame(QStringLiteral("PC"), 15, 4050, 675);
        views_["PC"].hex = AddValue(box, QStringLiteral("RegPCHexValue"), 150, 435, "pc", -120);
    }
    // Interrupt flip-flops.
    {
        QGroupBox* iff = AddFrame(QStringLiteral("IFF"), 720, 4050, 585);
        IFF1Bit = AddLamp(iff, QStringLiteral("IFF1Bit"), 90, 210);
        IFF2Bit = AddLamp(iff, QStringLiteral("IFF2Bit"), 300, 210);
        AddLetter(iff, QStringLiteral("1"), 90, 435);
        AddLetter(iff, QStringLiteral("2"), 300, 435);
        QGroupBox* imf = AddFrame(QStringLiteral("IMF"), 1335, 4050, 585);
        IMFaBit = AddLamp(imf, QStringLiteral("IMFaBit"), 90, 210);
        IMFbBit = AddLamp(imf, QStringLiteral("IMFbBit"), 285, 210);
        AddLetter(imf, QStringLiteral("a"), 90, 435);
        AddLetter(imf, QStringLiteral("b"), 285, 435);
        const std::pair<LampImage*, Register> flipFlops[] = {
            {IFF1Bit, Register::IFF1}, {IFF2Bit, Register::IFF2}, {IMFaBit, Register::IMFa}, {IMFbBit, Register::IMFb}};
        for (const auto& [lamp, which] : flipFlops)
            connect(lamp, &ClickLabel::clicked, this, [this, which = which] { FlipFlop_Click(which); });
    }
    // Port frames, with their design texts until a port is selected.
    {
        QGroupBox* in = AddFrame(QStringLiteral("IN"), 4845, 4050, 1155);
        Views& v = views_["IN"];
        v.idx = AddValue(in, QStringLiteral("INPortIndexValue"), 270, 210, "in idx", 260);
        v.dec = AddValue(in, QStringLiteral("INPortDecValue"), 75, 435, "in dec", 0);
        v.hex = AddValue(in, QStringLiteral("INPortHexValue"), 825, 450, "in hex", -300);
        QGroupBox* out = AddFrame(QStringLiteral("OUT"), 6045, 4050, 1155);
        Views& o = views_["OUT"];
        o.idx = AddValue(out, QStringLiteral("OUTPortIndexValue"), 270, 210, std::string(), 0);
        o.dec = AddValue(out, QStringLiteral("OUTPortDecValue"), 75, 435, "out dec", 0);
        o.hex = AddValue(out, QStringLiteral("OUTPortHexValue"), 825, 435, "out hex", -300);
        for (Views* p : {&v, &o}) {
            p->idx->setText(QStringLiteral("(Port) = 00"));
            p->hex->setText(QStringLiteral("00"));
            p->idx->adjustSize();
            p->hex->adjustSize();
        }
    }
    // The clock frame.
    {
        QGroupBox* clock = AddFrame(QStringLiteral("Óra"), 7245, 3825, 2310, 945);
        M1LED = AddLamp(clock, QStringLiteral("M1LED"), 90, 240);
        AddLabel(clock, QStringLiteral("M1Label"), 390, 255, QStringLiteral("M1"));
        SingleStep = new QPushButton(QStringLiteral("&Léptet"), clock);
        SingleStep->setFont(font());
        SingleStep->setObjectName(QStringLiteral("SingleStep"));
        SingleStep->setGeometry(platform::TwipsToPixelsX(1050, this), platform::TwipsToPixelsY(240, this),
                                platform::TwipsToPixelsX(1155, this), platform::TwipsToPixelsY(360, this));
        SingleStep->setEnabled(false);
        Speed = new QSlider(Qt::Horizontal, clock);
        Speed->setObjectName(QStringLiteral("Speed"));
        Speed->setGeometry(platform::TwipsToPixelsX(45, this), platform::TwipsToPixelsY(585, this),
                           platform::TwipsToPixelsX(2235, this), platform::TwipsToPixelsY(270, this));
        Speed->setRange(0, kManualSpeed);
        Speed->setValue(0);
        Speed->setPageStep(5);
        Speed->setSingleStep(1);
        Speed->setTickInterval(1);
        Speed->setTickPosition(QSlider::TicksBelow);
        connect(SingleStep, &QPushButton::clicked, this, &frmRegisters::SingleStep_Click);
        connect(Speed, &QSlider::valueChanged, this, [this] { ApplySpeed(); });
    }
    // The current instruction.
    AddLabel(this, QStringLiteral("CurrentInstructionHeading"), 3960, 90, QStringLiteral("Aktuális utasítás"));
    CurrentInstruction = AddLabel(this, QStringLiteral("CurrentInstruction"), 3960, 300, QStringLiteral("Ismeretlen"));
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSizeF(font().pointSizeF() + 0.5);
    fixed.setBold(true);
    CurrentInstruction->setFont(fixed);
    // Buttons and status lamps.
    auto button = [this](const QString& name, const QString& text, int left) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(platform::TwipsToPixelsX(left, this), platform::TwipsToPixelsY(3045, this),
                       platform::TwipsToPixelsX(1155, this), platform::TwipsToPixelsY(360, this));
        return b;
    };
    BusRequest = button(QStringLiteral("BusRequest"), QStringLiteral("&BUSREQ"), 6045);
    Reset = button(QStringLiteral("Reset"), QStringLiteral("&Törlés"), 7230);
    NMI = button(QStringLiteral("NMI"), QStringLiteral("N&MI"), 8415);
    connect(BusRequest, &QPushButton::clicked, this, &frmRegisters::BusRequest_Click);
    connect(Reset, &QPushButton::clicked, this, &frmRegisters::Reset_Click);
    connect(NMI, &QPushButton::clicked, this, &frmRegisters::NMI_Click);
    auto status = [this](const QString& name, const QString& text, int left, int top) {
        LampImage* lamp = AddLamp(this, name, left, top);
        AddLabel(this, name + QStringLiteral("Label"), left + 300, top + 15, text);
        return lamp;
    };
    BusackLED = status(QStringLiteral("BusackLED"), QStringLiteral("BUSACK"), 6105, 3495);
    HaltLED = status(QStringLiteral("HaltLED"), QStringLiteral("HALT"), 7335, 3495);
    NMILED = status(QStringLiteral("NMILED"), QStringLiteral("NMI"), 8505, 3495);
    INTLED = status(QStringLiteral("INTLED"), QStringLiteral("INT"), 6105, 3705);

    EnterRegisterValue = new QLineEdit(this);
    EnterRegisterValue->setObjectName(QStringLiteral("EnterRegisterValue"));
    EnterRegisterValue->resize(platform::TwipsToPixelsX(600, this), platform::TwipsToPixelsY(285, this));
    EnterRegisterValue->setMaxLength(32767);
    EnterRegisterValue->setContextMenuPolicy(Qt::NoContextMenu);
    EnterRegisterValue->hide();
    EnterRegisterValue->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &frmRegisters::Timer1_Timer);
}

QLabel* frmRegisters::Control(const QString& name) const { return findChild<QLabel*>(name); }

ClickLabel* frmRegisters::TargetLabel(const std::string& key) const {
    auto it = targets_.find(key);
    return it == targets_.end() ? nullptr : it->second.label;
}

QGroupBox* frmRegisters::FrameBox(const QString& caption) const {
    auto it = frames_.find(caption);
    return it == frames_.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------ displays

void frmRegisters::Show8(const char* reg, int v, bool signedForm) {
    Views& views = views_[reg];
    views.dec->setText(signedForm ? SignedText(v, 128) : QString::number(v));
    views.dec->adjustSize();
    views.hex->setText(HexText(v, 2));
    views.hex->adjustSize();
    if (views.bits[0]) ShowBits(reg, v);
}

void frmRegisters::ShowBits(const char* reg, int v) {
    Views& views = views_[reg];
    for (int i = 0; i < 8; ++i) views.bits[static_cast<size_t>(i)]->SetLit(((v >> i) & 1) != 0);
}

void frmRegisters::ShowWord(const char* reg, int32_t v, bool signedForm, int hexDigits) {
    Views& views = views_[reg];
    if (views.dec) {
        views.dec->setText(signedForm ? SignedText(v, 32768) : QString::number(v));
        views.dec->adjustSize();
    }
    views.hex->setText(HexText(v, hexDigits));
    views.hex->adjustSize();
}

void frmRegisters::ShowMemoryWord(const char* reg, int32_t p) {
    const Ram& ram = machine_.RAM;
    const int32_t word = ram.Read(p + 1) * 256 + ram.Read(p);
    ClickLabel* idx = views_[reg].idx;
    idx->setText(QStringLiteral("(%1) = %2").arg(QString::fromLatin1(reg), HexText(word, 4)));
    idx->adjustSize();
}

void frmRegisters::RegisterWritten(Register which) {
    const RegisterFile& r = cpu_.Registers();
    switch (which) {
    case Register::A: Show8("A", r.A(), true); break;
    case Register::F: ShowBits("F", r.F()); break;
    case Register::B:
    case Register::C:
        Show8(which == Register::B ? "B" : "C", which == Register::B ? r.B() : r.C(), true);
        ShowWord("BC", r.BC(), true, 4);
        ShowMemoryWord("BC", r.BC());
        break;
    case Register::D:
    case Register::E:
        Show8(which == Register::D ? "D" : "E", which == Register::D ? r.D() : r.E(), true);
        ShowWord("DE", r.DE(), true, 4);
        ShowMemoryWord("DE", r.DE());
        break;
    case Register::H:
    case Register::L:
        Show8(which == Register::H ? "H" : "L", which == Register::H ? r.H() : r.L(), true);
        ShowWord("HL", r.HL(), true, 4);
        ShowMemoryWord("HL", r.HL());
        break;
    case Register::At: Show8("At", r.At(), false); break;
    case Register::Ft: ShowBits("Ft", r.Ft()); break;
    case Register::Bt:
    case Register::Ct:
        Show8(which == Register::Bt ? "Bt" : "Ct", which == Register::Bt ? r.Bt() : r.Ct(), false);
        ShowWord("BCt", r.BCt(), false, 4);
        break;
    case Register::Dt:
    case Register::Et:
        Show8(which == Register::Dt ? "Dt" : "Et", which == Register::Dt ? r.Dt() : r.Et(), false);
        ShowWord("DEt", r.DEt(), false, 4);
        break;
    case Register::Ht:
    case Register::Lt:
        Show8(which == Register::Ht ? "Ht" : "Lt", which == Register::Ht ? r.Ht() : r.Lt(), false);
        ShowWord("HLt", r.HLt(), false, 4);
        break;
    case Register::I: Show8("I", r.I(), false); break;
    case Register::R: Show8("R", r.R(), false); break;
    case Register::IX:
        ShowWord("IX", r.IX(), false, 4);
        ShowMemoryWord("IX", r.IX());
        break;
    case Register::IY:
        ShowWord("IY", r.IY(), false, 4);
        ShowMemoryWord("IY", r.IY());
        break;
    case Register::SP:
        ShowWord("SP", r.SP(), false, 4);
        ShowMemoryWord("SP", r.SP());
        break;
    case Register::PC: ShowWord("PC", r.PC(), false, 4); break;
    case Register::IFF1: IFF1Bit->SetLit(r.IFF1()); break;
    case Register::IFF2: IFF2Bit->SetLit(r.IFF2()); break;
    case Register::IMFa: IMFaBit->SetLit(r.IMFa()); break;
    case Register::IMFb: IMFbBit->SetLit(r.IMFb()); break;
    case Register::BusAck: SetBusAckViews(r.BusAck()); break;
    }
}

void frmRegisters::PVLetterWritten(bool alternate) {
    const RegisterFile& r = cpu_.Registers();
    QLabel* letter = alternate ? regFtPVLabel_ : regFPVLabel_;
    letter->setText(QString(QChar::fromLatin1(alternate ? r.PVLetterAlternate() : r.PVLetter())));
}

void frmRegisters::LampSwitched(Lamp which, bool lit) {
    switch (which) {
    case Lamp::M1: M1LED->SetLit(lit); break;
    case Lamp::Halt: HaltLED->SetLit(lit); break;
    case Lamp::INT: INTLED->SetLit(lit); break;
    case Lamp::NMI: NMILED->SetLit(lit); break;
    }
}

void frmRegisters::CurrentInstructionShown(const std::string& text) {
    CurrentInstruction->setText(U(text));
    CurrentInstruction->adjustSize();
}

void frmRegisters::ShowINPort(bool onlyValue) {
    const RegisterFile& r = cpu_.Registers();
    Views& v = views_["IN"];
    if (!onlyValue) {
        v.dec->setText(QString::number(r.INPort()));
        v.hex->setText(HexText(r.INPort(), 2));
        v.dec->adjustSize();
        v.hex->adjustSize();
    }
    v.idx->setText(QStringLiteral("(Port) = ") + HexText(r.INValue() & 0xFF, 2));
    v.idx->adjustSize();
}

void frmRegisters::ShowOUTPort(bool onlyValue) {
    const RegisterFile& r = cpu_.Registers();
    Views& v = views_["OUT"];
    if (!onlyValue) {
        v.dec->setText(QString::number(r.OUTPort()));
        v.hex->setText(HexText(r.OUTPort(), 2));
        v.dec->adjustSize();
        v.hex->adjustSize();
    }
    v.idx->setText(QStringLiteral("(Port) = ") + HexText(r.OUTValue() & 0xFF, 2));
    v.idx->adjustSize();
}

void frmRegisters::INPortShown(bool onlyValue) { ShowINPort(onlyValue); }
void frmRegisters::OUTPortShown(bool onlyValue) { ShowOUTPort(onlyValue); }

void frmRegisters::CheckRegisterViews() { cpu_.CheckRegisterViews(); }

void frmRegisters::MemoryWritten(int32_t /*first*/, int32_t /*last*/, Origin /*by*/) { CheckRegisterViews(); }

// ------------------------------------------------------------------ run control

void frmRegisters::SetBusAckViews(bool busAck) {
    BusackLED->SetLit(busAck);
    if (busAck) {
        Timer1->stop();
        SingleStep->setEnabled(false);
    } else if (Speed->value() != kManualSpeed) {
        Timer1->start();
    } else {
        SingleStep->setEnabled(true);
    }
}

void frmRegisters::Step() {
    cpu_.StepCPU();
    cpu_.BreakRequested = false;
}

// Enabled only in manual mode with the bus free.
void frmRegisters::SingleStep_Click() { Step(); }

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
        if (cpu_.Registers().BusAck()) return;
        SingleStep->setEnabled(true);
        SingleStep->raise();
        SingleStep->setFocus();
        return;
    }
    int interval = 1000 / kManualSpeed * Speed->value();
    if (interval == 0) interval = 1;
    Timer1->setInterval(interval);
    Timer1->start();
    SingleStep->setEnabled(false);
}

void frmRegisters::BreakRequested() {
    // Inside a half-step: the slider goes to manual and the timer stops at
    // once; the processor lets events run when the half-step ends.
    const QSignalBlocker block(Speed);
    Speed->setValue(kManualSpeed);
    ApplySpeed();
}

void frmRegisters::BusRequest_Click() {
    const bool busAck = cpu_.Registers().BusAck();
    if (busAck && Speed->value() == kManualSpeed) SingleStep->setEnabled(true);
    if (!busAck) SingleStep->setEnabled(false);
    // A half-done instruction completes before the bus is granted.
    if (!busAck && !cpu_.Registers().FetchPending) Step();
    // A press while running always ends with the bus granted, even when that
    // execute half already stopped the processor.
    cpu_.Registers().SetBusAck(!busAck);
}

void frmRegisters::Reset_Click() {
    CurrentInstruction->setText(QStringLiteral("<Ismeretlen>"));
    CurrentInstruction->adjustSize();
    // The processor's reset releases the bus, which starts the timer or
    // enables Single step by the slider's position.
    cpu_.Reset();
}

void frmRegisters::NMI_Click() { cpu_.PressNMI(); }

// ------------------------------------------------------------------ editing

void frmRegisters::ValueLabel_Click(const std::string& key) {
    auto it = targets_.find(key);
    if (it == targets_.end()) return;
    const Target& t = it->second;
    EnterRegisterValue->move(platform::TwipsToPixelsX(t.leftTwips, this),
                             platform::TwipsToPixelsY(t.topTwips - 60, this));
    editRadix_ = t.radix;
    editTarget_ = key;
    EnterRegisterValue->show();
    EnterRegisterValue->raise();
    EnterRegisterValue->setFocus();
}

bool frmRegisters::eventFilter(QObject* watched, QEvent* event) {
    if (watched != EnterRegisterValue || event->type() != QEvent::KeyPress)
        return platform::ChildWindow::eventFilter(watched, event);
    return platform::InPlaceEntryKey(
        *EnterRegisterValue, *static_cast<QKeyEvent*>(event), [this](char c) { return FilterEditKey(c, editRadix_); },
        [this] { Commit(); });
}

void frmRegisters::Commit() {
    EnterRegisterValue->hide();
    const QString text = EnterRegisterValue->text();
    if (text.isEmpty()) return;
    auto it = targets_.find(editTarget_);
    const std::optional<int32_t> value =
        it == targets_.end() ? std::nullopt : ConvertEditText(text.toStdString(), it->second.range);
    // A text that does not convert in its radix and range writes nothing.
    EnterRegisterValue->clear();
    if (!value) return;
    WriteTarget(editTarget_, *value);
    CheckRegisterViews();
}

void frmRegisters::WriteTarget(const std::string& key, int32_t v) {
    using Setter = void (RegisterFile::*)(int32_t);
    static const std::map<std::string, Setter> kSingles = {
        {"a", &RegisterFile::SetA},   {"b", &RegisterFile::SetB},   {"c", &RegisterFile::SetC},
        {"d", &RegisterFile::SetD},   {"e", &RegisterFile::SetE},   {"h", &RegisterFile::SetH},
        {"l", &RegisterFile::SetL},   {"at", &RegisterFile::SetAt}, {"bt", &RegisterFile::SetBt},
        {"ct", &RegisterFile::SetCt}, {"dt", &RegisterFile::SetDt}, {"et", &RegisterFile::SetEt},
        {"ht", &RegisterFile::SetHt}, {"lt", &RegisterFile::SetLt}, {"i", &RegisterFile::SetI},
        {"ix", &RegisterFile::SetIX}, {"iy", &RegisterFile::SetIY}, {"sp", &RegisterFile::SetSP}};
    static const std::map<std::string, std::pair<Setter, Setter>> kPairs = {
        {"bc", {&RegisterFile::SetB, &RegisterFile::SetC}},    {"de", {&RegisterFile::SetD, &RegisterFile::SetE}},
        {"hl", {&RegisterFile::SetH, &RegisterFile::SetL}},    {"bct", {&RegisterFile::SetBt, &RegisterFile::SetCt}},
        {"det", {&RegisterFile::SetDt, &RegisterFile::SetEt}}, {"hlt", {&RegisterFile::SetHt, &RegisterFile::SetLt}}};

    RegisterFile& r = cpu_.Registers();
    const size_t space = key.find(' ');
    const std::string name = key.substr(0, space);
    const std::string kind = space == std::string::npos ? std::string() : key.substr(space + 1);

    if (name == "pc") {
        cpu_.EditPC(v);
        Step();
    } else if (name == "in") {
        if (kind == "idx")
            cpu_.SetINPortValue(v);
        else
            cpu_.SelectINPort(v);
    } else if (name == "out") {
        cpu_.SelectOUTPort(v);
    } else if (kind == "idx") {
        const int32_t a = name == "bc" ? r.BC() : name == "de" ? r.DE() : name == "hl" ? r.HL()
                        : name == "ix" ? r.IX() : name == "iy" ? r.IY() : r.SP();
        machine_.RAM.Store(a, v & 0xFF);
        machine_.RAM.Store(a + 1, (v >> 8) & 0xFF);
        machine_.Wrote(a, a + 1, Origin::RegisterEdit);
    } else if (auto pair = kPairs.find(name); pair != kPairs.end()) {
        // High half floor(v / 256), then the low 8 bits.
        (r.*(pair->second.first))(v >> 8);
        (r.*(pair->second.second))(v & 0xFF);
    } else if (auto single = kSingles.find(name); single != kSingles.end()) {
        (r.*(single->second))(v);
    }
}

void frmRegisters::BitLamp_Click(Register reg, int bit) {
    RegisterFile& r = cpu_.Registers();
    const int m = 1 << bit;
    auto flip = [m](int v) { return (v & m) != 0 ? v & (255 - m) : v | m; };
    switch (reg) {
    case Register::A: r.SetA(flip(r.A())); break;
    case Register::F: r.SetF(flip(r.F())); break;
    case Register::B: r.SetB(flip(r.B())); break;
    case Register::C: r.SetC(flip(r.C())); break;
    case Register::D: r.SetD(flip(r.D())); break;
    case Register::E: r.SetE(flip(r.E())); break;
    case Register::H: r.SetH(flip(r.H())); break;
    case Register::L: r.SetL(flip(r.L())); break;
    case Register::Ft: r.SetFt(flip(r.Ft())); break;
    default: break;
    }
}

void frmRegisters::FlipFlop_Click(Register flipFlop) {
    RegisterFile& r = cpu_.Registers();
    switch (flipFlop) {
    case Register::IFF1: r.SetIFF1(!r.IFF1()); break;
    case Register::IFF2: r.SetIFF2(!r.IFF2()); break;
    case Register::IMFa: r.SetIMFa(!r.IMFa()); break;
    case Register::IMFb: r.SetIMFb(!r.IMFb()); break;
    default: break;
    }
}

}  // namespace tessera
