#pragma once
// MainForm: the main program's multiple-document frame. It exists for the
// whole run, owns the program-wide state (the one tessera::Machine with the
// memory, breakpoints, device tables and loaded-flags; AssemblerWindows; the
// shared file dialog CommonDialog1) and offers the window operations that
// its own menus and every child window's View, Help and File menus call.
//
// How windows use it:
//     MainForm* f = tessera::Frame();            // the program's frame
//     f->machine().RAM.Read(a);                  // shared state
//     f->mnuNewAssemblerSource_Click();          // a View menu item
//     f->views().SetRegistersView(this, [this] { CheckRegisterViews(); });
//     f->AddChild(new CTCObject);                // a device window from the rack
// The machine's refresh requests (RedrawMemoryEditor, CheckRegisterViews,
// RedoDisassemble, AddBreakpoint, DisassemblerStartAddress) reach a window
// once it has registered its handlers with views(), and only while its
// loaded-flag is set; they stop when it is deleted.
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "frame/machine.h"
#include "platform/common_dialog.h"
#include "platform/mdi.h"

class QAction;
class QMenu;

namespace tessera {

// Forwards the machine's refresh requests to the windows that registered
// for them. A request reaches a window only while its loaded-flag is set
// and the window (the owner given at registration) still exists.
class FrameViews : public MachineViews {
public:
    explicit FrameViews(Machine& machine) : machine_(machine) {}

    struct MemoryView {
        std::function<void()> RedrawMemoryEditor;
        std::function<int32_t()> Start;
        std::function<int32_t()> PageLines;
    };
    struct DisassemblerView {
        std::function<void()> RedoDisassemble;
        std::function<void(int32_t)> AddBreakpoint;
        std::function<void(int32_t)> StartAddress;
    };
    void SetMemoryView(QObject* owner, MemoryView view);
    void SetRegistersView(QObject* owner, std::function<void()> checkRegisterViews);
    void SetDisassemblerView(QObject* owner, DisassemblerView view);

    void RedrawMemoryEditor() override;
    int32_t MemoryStart() const override;
    int32_t MemoryPageLines() const override;
    void CheckRegisterViews() override;
    void RedoDisassemble() override;
    void AddBreakpoint(int32_t address) override;
    void DisassemblerStartAddress(int32_t address) override;
    // Tells the user that the breakpoint table is full.
    void BreakpointTableFull() override;

private:
    Machine& machine_;
    QPointer<QObject> memoryOwner_, registersOwner_, disassemblerOwner_;
    MemoryView memory_;
    std::function<void()> registers_;
    DisassemblerView disassembler_;
};

// The frame's keyed collection of the open source windows.
class WindowCollection {
public:
    void Add(const QString& key, QWidget* w) { entries_[key] = w; }
    void Remove(const QString& key) { entries_.erase(key); }
    bool Contains(const QString& key) const { return entries_.count(key) != 0; }
    QWidget* Item(const QString& key) const;
    size_t Count() const { return entries_.size(); }

private:
    std::map<QString, QPointer<QWidget>> entries_;
};

// The message shown when a window that this build does not contain is asked
// for; name is the window's Hungarian title.
QString WindowNotBuiltText(const QString& name);
// The message shown when a breakpoint cannot be set because the table is full.
QString BreakpointTableFullText();

class MainForm : public platform::MdiFrame {
    Q_OBJECT
public:
    MainForm();
    ~MainForm() override;

    // Start-up: the shared texts, the caption, the menu captions, the
    // centred 90 % restored size, and the frame shown maximized.
    void Load();

    Machine& machine() { return machine_; }
    FrameViews& views() { return views_; }

    platform::CommonDialog CommonDialog1;
    WindowCollection AssemblerWindows;
    int16_t SourceWindowSerial() const { return sourceWindowSerial_; }

    // Public window operations.
    void mnuNewAssemblerSource_Click();
    void mnuMemoryViewer_Click();
    void mnuRegisters_Click();
    void mnuVirtualMachine_Click();
    void mnuAbout_Click();
    void mnuHelpContents_Click();
    void mnuTechnicalSupport_Click();
    void mnuExit_Click();

    // The loaded single-instance window registered as name, or none.
    QWidget* LoadedWindow(const std::string& name) const;
    // Shows the single-instance window name, loading it on first use, and
    // brings it to the front; reports a window not built (title names it)
    // and returns none.
    QWidget* ShowSingleInstance(const std::string& name, const QString& title);

    // Menus and items of the frame's own menu bar.
    QMenu* mnuFile;
    QMenu* mnuView;
    QMenu* mnuHelp;
    QAction* mnuExit;
    QAction* mnuNewAssemblerSource;
    QAction* mnuMemoryViewer;
    QAction* mnuVirtualMachine;
    QAction* mnuRegisters;
    QAction* mnuHelpContents;
    QAction* mnuTechnicalSupport;
    QAction* mnuAbout;

private:
    // The bring-up steps: hourglass, events, show, front, pointer, events.
    void BringUp(const std::string& name, const QString& title);
    QWidget* Create(const std::string& name, const QString& title);

    Machine machine_;
    FrameViews views_;
    int16_t sourceWindowSerial_ = 0;
    std::map<std::string, QPointer<QWidget>> singles_;
};

// The program's frame, or none before it is made and after it is gone.
MainForm* Frame();

}  // namespace tessera
