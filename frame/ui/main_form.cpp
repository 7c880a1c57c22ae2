#include "frame/ui/main_form.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "frame/ui/find_dialog.h"
#include "frame/ui/program_icon.h"
#include "frame/ui/shared_captions.h"
#include "frame/workbench.h"
#include "machine/machine.h"
#include "platform/busy_pointer.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/twips.h"

namespace tessera {

QString WindowNotBuiltText(const QString& name) {
    return QStringLiteral("Ez az ablak ebben a változatban még nem érhető el: %1").arg(name);
}

void ReportWindowNotBuilt(const QString& name) {
    platform::MsgBox(WindowNotBuiltText(name), platform::MsgButtons::OK, platform::MsgIcon::Information);
}

QString BreakpointTableFullText() {
    return QStringLiteral(
               "A töréspont tábla megtelt ! Az utolsó törlés óta legfeljebb %1 töréspont "
               "állítható be, ez a töréspont nem került beállításra.")
        .arg(BreakPointList::Slots);
}

QWidget* WindowCollection::Item(const QString& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.data();
}

// ------------------------------------------------------------------ MainForm

// Reports a breakpoint that the full table refused once the code that set
// it has gone back to the event loop: a listener runs no window events (a
// message box's own loop would run timers, the free run among them, in the
// middle of an assembly), and the refusals of one command (an assembly's
// further BRK lines) make one report.
class MainForm::BreakpointTableReport : private MachineListener {
public:
    explicit BreakpointTableReport(Machine& machine) : heard_(machine.listeners.Subscribe(*this)) {
        report_.setSingleShot(true);
        report_.setInterval(0);
        QObject::connect(&report_, &QTimer::timeout, [] {
            platform::MsgBox(BreakpointTableFullText(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
        });
    }

private:
    void BreakpointTableFull() override {
        if (!report_.isActive()) report_.start();
    }

    Subscription heard_;
    QTimer report_;
};

MainForm::MainForm()
    : LetEventsRun(&platform::ProcessPendingEvents),
      workbench_(std::make_unique<Workbench>()),
      breakpointTableReport_(std::make_unique<BreakpointTableReport>(workbench_->machine)),
      factories_(WindowCatalogue::All()) {
    // Every window and dialog takes the application's icon.
    QApplication::setWindowIcon(ProgramIcon());
    setWindowIcon(QApplication::windowIcon());
    setObjectName(QStringLiteral("MainForm"));

    // The same menus as every child window's, made by the same builders.
    const MenuPlace frameMenu = [this](const QString& title) { return new QMenu(title, this); };
    MakeFileMenu(frameMenu, *this, {MenuItem::Exit}, *this);
    MakeViewMenu(frameMenu, *this, {}, *this);
    MakeHelpMenu(frameMenu, *this, *this);

    // The window list after the View menu, where every child window has it.
    SetFrameMenus({mnuFile, mnuView, mnuHelp}, mnuView);
}

MainForm::~MainForm() {
    // Child windows may reach the frame's state while they are destroyed.
    DeleteAllChildren();
    // The find dialog points at FindDialog, a member: it goes before it.
    if (QWidget* dialog = FindDialog.data()) delete dialog;
}

WindowFactory MainForm::SetWindowFactory(WindowKind kind, WindowFactory factory) {
    WindowFactory previous = factories_.count(kind) ? factories_[kind] : WindowFactory();
    if (factory)
        factories_[kind] = std::move(factory);
    else
        factories_.erase(kind);
    return previous;
}

Machine& MainForm::machine() { return workbench_->machine; }
Processor& MainForm::cpu() { return workbench_->cpu; }

void MainForm::Load() {
    setWindowTitle(QString::fromUtf8(LocalisedTexts::ProgramName));
    platform::SetDefaultCaption(QString::fromUtf8(LocalisedTexts::ProgramName));

    // The restored size: 90 % of the screen, centred; shown maximized.
    QScreen* s = platform::ScreenOf(this);
    if (s) {
        const QRect g = s->geometry();
        const int w = g.width() * 9 / 10;
        const int h = g.height() * 9 / 10;
        setGeometry(g.x() + (g.width() - w) / 2, g.y() + (g.height() - h) / 2, w, h);
    }
    showMaximized();
}

QWidget* MainForm::LoadedWindow(WindowKind kind) const {
    auto it = singles_.find(kind);
    if (it == singles_.end() || !it->second) return nullptr;
    if (auto* child = qobject_cast<platform::ChildWindow*>(it->second.data()); child && child->IsUnloaded())
        return nullptr;
    return it->second.data();
}

QWidget* MainForm::Create(WindowKind kind, const QString& title) {
    auto it = factories_.find(kind);
    QWidget* w = it != factories_.end() ? it->second(*this) : nullptr;
    if (!w) {
        ReportWindowNotBuilt(title);
        return nullptr;
    }
    return w;
}

QWidget* MainForm::ShowSingleInstance(WindowKind kind, const QString& title) {
    if (QWidget* w = LoadedWindow(kind)) {
        ActivateChild(w);
        return w;
    }
    QWidget* w = Create(kind, title);
    if (!w) return nullptr;
    singles_[kind] = w;
    AddChild(w);
    return w;
}

void MainForm::BringUp(WindowKind kind, const QString& title) {
    platform::SetBusyPointer();
    DoEvents();
    const bool known = LoadedWindow(kind) || factories_.count(kind) != 0;
    // A window not built is reported with the default pointer.
    if (!known) platform::SetDefaultPointer();
    ShowSingleInstance(kind, title);
    platform::SetDefaultPointer();
    DoEvents();
}

void MainForm::mnuMemoryViewer_Click() {
    BringUp(WindowKind::Memory, QString::fromUtf8(LocalisedTexts::MemoryWindowCaption));
}

void MainForm::mnuRegisters_Click() {
    BringUp(WindowKind::Registers, QString::fromUtf8(LocalisedTexts::RegistersMenuText).remove(QLatin1Char('&')));
}

void MainForm::mnuVirtualMachine_Click() {
    ShowSingleInstance(WindowKind::VirtualMachine, QString::fromUtf8(LocalisedTexts::VirtualMachineWindowCaption));
}

void MainForm::mnuNewAssemblerSource_Click() {
    auto factory = factories_.find(WindowKind::AssemblerSource);
    if (factory == factories_.end()) {
        ReportWindowNotBuilt(QString::fromUtf8(LocalisedTexts::SourceWindowCaption));
        return;
    }
    ++sourceWindowSerial_;
    QWidget* w = factory->second(*this);
    if (!w) return;
    const QString id = QString::number(sourceWindowSerial_);
    if (auto* child = qobject_cast<platform::ChildWindow*>(w)) child->WindowID = id;
    w->setProperty("WindowID", id);
    AssemblerWindows.Add(id, w);
    AddChild(w);
}

void MainForm::mnuAbout_Click() {
    QWidget* w = Create(WindowKind::About, QString::fromUtf8(LocalisedTexts::AboutBoxCaption));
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
