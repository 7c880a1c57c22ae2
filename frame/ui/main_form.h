#pragma once
// MainForm: the main program's multiple-document frame. It exists for the
// whole run and owns what lives as long as the program: the workbench (the
// machine with its memory, breakpoints and device tables, the processor, the
// disassembly range), the source windows' collection AssemblerWindows, the
// shared file dialog CommonDialog1, the folder that the file dialogs of the
// program open in (LastFileFolder) and the find dialog. It offers the window
// operations that its own menus and every child window's View, Help and File
// menus call.
//
// Every window is made over the frame and keeps a reference to it:
//     Memory::Memory(MainForm& frame) : frame_(frame), machine_(frame.machine()) { ... }
//     frame_.mnuNewAssemblerSource_Click();          // a View menu item
//     frame_.ShowSingleInstance(WindowKind::Disassembler, title);  // a window built above the frame
// Windows hear of the machine's changes through their own subscription to
// machine().listeners (machine/machine.h), never through the frame.
//
// This header names the workbench, the machine, the processor and the find
// dialog without their definitions, so that a change to them does not
// recompile every file that knows the frame: a file that uses them includes
// their headers itself (frame/workbench.h, machine/machine.h,
// cpu/processor.h, frame/ui/find_dialog.h).
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "frame/ui/child_menus.h"
#include "frame/ui/find_dialog_slot.h"
#include "frame/ui/window_registry.h"
#include "platform/common_dialog.h"
#include "platform/mdi.h"

class QAction;
class QMenu;

namespace tessera {

struct Machine;
class Processor;
struct Workbench;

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
// Shows that message in an information box.
void ReportWindowNotBuilt(const QString& name);
// The message shown when a breakpoint cannot be set because the table is full.
QString BreakpointTableFullText();

// The frame's own menus (File, View, Help) are those of SharedMenus that
// the child windows' builders fill; its File menu has Exit alone.
class MainForm : public platform::MdiFrame, public SharedMenus {
    Q_OBJECT
public:
    MainForm();
    ~MainForm() override;

    // Start-up: the caption, the menu captions, the centred 90 % restored
    // size, and the frame shown maximized.
    void Load();

    Workbench& workbench() { return *workbench_; }
    Machine& machine();
    Processor& cpu();

    // The folder of the file last chosen in any file dialog of the program
    // or for a print to a file: CommonDialog1 and the source windows'
    // dialogs open there, but for the Save as of a source window that has a
    // file, which opens in that file's folder.
    platform::FileDialogFolder LastFileFolder;
    platform::CommonDialog CommonDialog1{LastFileFolder};
    WindowCollection AssemblerWindows;
    // The find and replace dialog while it is loaded; one for the program.
    FindDialogSlot FindDialog;
    // The disassembler window's last search, kept while it is closed.
    struct RememberedSearch {
        QString LastFind;
        int16_t FindIgnoreCase = 0;
    } DisassemblerSearch;

    // Lets pending window events run: where a window command shows its
    // progress before going on (the bring-up of a window, a long redraw
    // under the hourglass). Never called inside a half-step or an assembly.
    // Tests replace LetEventsRun to count or script these moments.
    void DoEvents() {
        if (LetEventsRun) LetEventsRun();
    }
    std::function<void()> LetEventsRun;

    // Replaces the factory of kind on this frame (an empty one: the window
    // is not built); returns the one it replaced.
    WindowFactory SetWindowFactory(WindowKind kind, WindowFactory factory);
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

    // The loaded single-instance window of kind, or none.
    QWidget* LoadedWindow(WindowKind kind) const;
    // Shows the single-instance window of kind, loading it on first use, and
    // brings it to the front; reports a window not built (title names it)
    // and returns none.
    QWidget* ShowSingleInstance(WindowKind kind, const QString& title);

private:
    // The bring-up steps: hourglass, events, show, front, pointer, events.
    void BringUp(WindowKind kind, const QString& title);
    QWidget* Create(WindowKind kind, const QString& title);

    // Made in the constructor, before anything that reaches the machine.
    std::unique_ptr<Workbench> workbench_;
    // Tells the user when the machine reports its breakpoint table full.
    class BreakpointTableReport;
    std::unique_ptr<BreakpointTableReport> breakpointTableReport_;
    std::map<WindowKind, WindowFactory> factories_;
    int16_t sourceWindowSerial_ = 0;
    std::map<WindowKind, QPointer<QWidget>> singles_;
};

}  // namespace tessera
