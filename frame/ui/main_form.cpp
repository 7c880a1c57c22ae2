#include "frame/ui/main_form.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>

#include "frame/localised_texts.h"
#include "frame/ui/window_registry.h"
#include "platform/busy_pointer.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/modal.h"

namespace tessera {

namespace {
MainForm* theFrame = nullptr;

QString U(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

MainForm* Frame() { return theFrame; }

QString WindowNotBuiltText(const QString& name) {
    return QStringLiteral("Ez az ablak ebben a változatban még nem érhető el: %1").arg(name);
}

QString BreakpointTableFullText() {
    return QStringLiteral("A töréspont tábla megtelt ! Az utolsó törlés óta legfeljebb %1 töréspont "
                          "állítható be, ez a töréspont nem került beállításra.")
        .arg(BreakPointList::Slots);
}

// ---------------------------------------------------------------- FrameViews

void FrameViews::SetMemoryView(QObject* owner, MemoryView view) {
    memoryOwner_ = owner;
    memory_ = std::move(view);
}

void FrameViews::SetRegistersView(QObject* owner, std::function<void()> checkRegisterViews) {
    registersOwner_ = owner;
    registers_ = std::move(checkRegisterViews);
}

void FrameViews::SetDisassemblerView(QObject* owner, DisassemblerView view) {
    disassemblerOwner_ = owner;
    disassembler_ = std::move(view);
}

void FrameViews::RedrawMemoryEditor() {
    if (machine_.MemoryFormVisible && memoryOwner_ && memory_.RedrawMemoryEditor) memory_.RedrawMemoryEditor();
}

int32_t FrameViews::MemoryStart() const {
    return machine_.MemoryFormVisible && memoryOwner_ && memory_.Start ? memory_.Start() : 0;
}

int32_t FrameViews::MemoryPageLines() const {
    return machine_.MemoryFormVisible && memoryOwner_ && memory_.PageLines ? memory_.PageLines() : 0;
}

void FrameViews::CheckRegisterViews() {
    if (machine_.RegisterFormVisible && registersOwner_ && registers_) registers_();
}

void FrameViews::RedoDisassemble() {
    if (machine_.DisassemblerFormVisible && disassemblerOwner_ && disassembler_.RedoDisassemble)
        disassembler_.RedoDisassemble();
}

void FrameViews::AddBreakpoint(int32_t address) {
    if (machine_.DisassemblerFormVisible && disassemblerOwner_ && disassembler_.AddBreakpoint)
        disassembler_.AddBreakpoint(address);
}

void FrameViews::DisassemblerStartAddress(int32_t address) {
    if (machine_.DisassemblerFormVisible && disassemblerOwner_ && disassembler_.StartAddress)
        disassembler_.StartAddress(address);
}

void FrameViews::BreakpointTableFull() {
    platform::MsgBox(BreakpointTableFullText(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

QWidget* WindowCollection::Item(const QString& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.data();
}

// ------------------------------------------------------------------ MainForm

MainForm::MainForm() : views_(machine_) {
    theFrame = this;
    machine_.SetViews(&views_);
    setObjectName(QStringLiteral("MainForm"));

    // Captions come at Load, after the shared texts are filled.
    mnuFile = new QMenu(this);
    mnuExit = mnuFile->addAction(QString());
    mnuView = new QMenu(this);
    mnuNewAssemblerSource = mnuView->addAction(QString());
    mnuNewAssemblerSource->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuMemoryViewer = mnuView->addAction(QString());
    mnuVirtualMachine = mnuView->addAction(QString());
    mnuRegisters = mnuView->addAction(QString());
    mnuHelp = new QMenu(this);
    mnuHelpContents = mnuHelp->addAction(QString());
    mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    mnuTechnicalSupport = mnuHelp->addAction(QString());
    mnuHelp->addSeparator();
    mnuAbout = mnuHelp->addAction(QString());

    connect(mnuExit, &QAction::triggered, this, &MainForm::mnuExit_Click);
    connect(mnuNewAssemblerSource, &QAction::triggered, this, &MainForm::mnuNewAssemblerSource_Click);
    connect(mnuMemoryViewer, &QAction::triggered, this, &MainForm::mnuMemoryViewer_Click);
    connect(mnuVirtualMachine, &QAction::triggered, this, &MainForm::mnuVirtualMachine_Click);
    connect(mnuRegisters, &QAction::triggered, this, &MainForm::mnuRegisters_Click);
    connect(mnuHelpContents, &QAction::triggered, this, &MainForm::mnuHelpContents_Click);
    connect(mnuTechnicalSupport, &QAction::triggered, this, &MainForm::mnuTechnicalSupport_Click);
    connect(mnuAbout, &QAction::triggered, this, &MainForm::mnuAbout_Click);

    SetFrameMenus({mnuFile, mnuView, mnuHelp});
}

MainForm::~MainForm() {
    // Child windows may reach the frame's state while they are destroyed.
    DeleteAllChildren();
    machine_.SetViews(nullptr);
    if (theFrame == this) theFrame = nullptr;
}

void MainForm::Load() {
    InitLocalisedTexts();
    const LocalisedTextTable& t = LocalisedTexts();

    setWindowTitle(QStringLiteral("Quenmark Tessera"));
    platform::SetDefaultCaption(QStringLiteral("Quenmark Tessera"));

    mnuFile->setTitle(QStringLiteral("&File"));
    mnuExit->setText(QStringLiteral("&Kilépés"));
    mnuView->setTitle(QStringLiteral("&Nézet"));
    mnuNewAssemblerSource->setText(QStringLiteral("Új &forrás"));
    mnuMemoryViewer->setText(U(t.MemoryViewerMenuText));
    mnuVirtualMachine->setText(QStringLiteral("&Virtuális gép"));
    mnuRegisters->setText(QStringLiteral("&Regiszterek"));
    mnuHelp->setTitle(QStringLiteral("&Súgó"));
    mnuHelpContents->setText(QStringLiteral("&Tartalomjegyzék"));
    mnuTechnicalSupport->setText(QStringLiteral("Tá&mogatás..."));
    mnuAbout->setText(QStringLiteral("&Névjegy..."));

    // The restored size: 90 % of the screen, centred; shown maximized.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        const QRect g = s->geometry();
        const int w = g.width() * 9 / 10;
        const int h = g.height() * 9 / 10;
        setGeometry(g.x() + (g.width() - w) / 2, g.y() + (g.height() - h) / 2, w, h);
    }
    showMaximized();
}

QWidget* MainForm::LoadedWindow(const std::string& name) const {
    auto it = singles_.find(name);
    if (it == singles_.end() || !it->second) return nullptr;
    if (auto* child = qobject_cast<platform::ChildWindow*>(it->second.data()); child && child->IsUnloaded())
        return nullptr;
    return it->second.data();
}

QWidget* MainForm::Create(const std::string& name, const QString& title) {
    const WindowFactory factory = FindWindowFactory(name);
    QWidget* w = factory ? factory() : nullptr;
    if (!w) {
        platform::MsgBox(WindowNotBuiltText(title), platform::MsgButtons::OK, platform::MsgIcon::Information);
        return nullptr;
    }
    return w;
}

QWidget* MainForm::ShowSingleInstance(const std::string& name, const QString& title) {
    if (QWidget* w = LoadedWindow(name)) {
        ActivateChild(w);
        return w;
    }
    QWidget* w = Create(name, title);
    if (!w) return nullptr;
    singles_[name] = w;
    AddChild(w);
    return w;
}

void MainForm::BringUp(const std::string& name, const QString& title) {
    platform::SetBusyPointer();
    DoEvents();
    const bool known = LoadedWindow(name) || FindWindowFactory(name);
    // A window not built is reported with the default pointer.
    if (!known) platform::SetDefaultPointer();
    ShowSingleInstance(name, title);
    platform::SetDefaultPointer();
    DoEvents();
}

void MainForm::mnuMemoryViewer_Click() { BringUp(windows::Memory, U(LocalisedTexts().MemoryWindowCaption)); }

void MainForm::mnuRegisters_Click() { BringUp(windows::Registers, QStringLiteral("Regiszterek")); }

void MainForm::mnuVirtualMachine_Click() { ShowSingleInstance(windows::VirtualMachine, QStringLiteral("Virtuális gép")); }

void MainForm::mnuNewAssemblerSource_Click() {
    const WindowFactory factory = FindWindowFactory(windows::AssemblerSource);
    if (!factory) {
        platform::MsgBox(WindowNotBuiltText(QStringLiteral("Assembler forrás")), platform::MsgButtons::OK,
                         platform::MsgIcon::Information);
        return;
    }
    ++sourceWindowSerial_;
    QWidget* w = factory();
    if (!w) return;
    const QString id = QString::number(sourceWindowSerial_);
    if (auto* child = qobject_cast<platform::ChildWindow*>(w)) child->WindowID = id;
    w->setProperty("WindowID", id);
    AssemblerWindows.Add(id, w);
    AddChild(w);
}

void MainForm::mnuAbout_Click() {
    QWidget* w = Create(windows::About, QStringLiteral("A Tessera névjegye"));
    if (!w) return;
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        QPointer<QDialog> box(dialog);
        platform::ShowModal(*dialog);
        platform::UnloadLater(box);
        return;
    }
    AddChild(w);
}

void MainForm::mnuHelpContents_Click() {
    CommonDialog1.HelpFile = QStringLiteral("tessera.hlp");
    CommonDialog1.HelpCommand = platform::cdl::HelpForceFile;
    CommonDialog1.ShowHelp(this);
}

void MainForm::mnuTechnicalSupport_Click() {
    CommonDialog1.HelpFile = QStringLiteral("tessera.hlp");
    CommonDialog1.HelpCommand = platform::cdl::HelpContext;
    CommonDialog1.HelpContext = 1001;
    CommonDialog1.ShowHelp(this);
}

void MainForm::mnuExit_Click() { close(); }

}  // namespace tessera
