#pragma once
// Memory: the memory window, a view over the memory page (frame/memory_page.h).
// It shows the page in its text area MemoryEditor with the caret as a
// one-character selection, the top line on its scroll bar Start and the high
// byte of the top address in Label1, and hands keys, characters, clicks and
// menu items to the page. Its File menu zeroes, loads and saves the RAM
// image and saves segments (frmSaveSegment).
//
// One instance, made by the frame's mnuMemoryViewer_Click. While it is open
// it listens to the machine and redraws its page when a store of the
// processor, a register edit or an assembly writes a byte on it, or a
// breakpoint on it is toggled from the disassembly or the listing.
#include <QString>

#include "frame/memory_page.h"
#include "frame/ram_files.h"
#include "frame/ui/child_menus.h"
#include "platform/mdi.h"

class QAction;
class QLabel;
class QMenu;

namespace tessera {

class MainForm;
namespace platform {
class TextBox;
class VbScrollBar;
}  // namespace platform

class Memory : public platform::ChildWindow, public SharedMenus, private MachineListener {
    Q_OBJECT
public:
    // The load: captions, loaded-flag, size, no file name, nothing to undo,
    // the page drawn.
    explicit Memory(MainForm& frame);

    // Rebuilds the page from RAM and the breakpoints; the caret stays.
    void RedrawMemoryEditor();
    int16_t PageLines() const { return page_.PageLines(); }
    const MemoryPage& Page() const { return page_; }

    // Writes the whole RAM over the start of file f (a longer file keeps its
    // tail). Reports a failure in a message box and returns false.
    bool DumpRAM(const QString& f);
    QString RAMFileName() const { return ramFileName_; }

    // The byte under the caret by the caret rule (kept within 0000H-FFFFH).
    int32_t CaretAddress() const;

    // The answer of the save prompt that Zero and Load show while the memory
    // holds changes not saved ("Yes", "No", "Cancel"), and "Cancel" after a
    // save that was cancelled or failed. "Yes" saves as Save does.
    QString DialogResponse;

    // Menu commands.
    void mnuZero_Click();
    void mnuLoad_Click();
    void mnuSave_Click();
    void mnuSaveAs_Click();
    void mnuSaveSegment_Click();
    void mnuUndo_Click();
    void mnuASCIIDisplay_Click();
    void mnuDisassemble_Click();
    void mnuToggleBreakpoint_Click();

    platform::TextBox* MemoryEditor;
    platform::VbScrollBar* Start;
    QLabel* Label1;

    QMenu* mnuTools;
    QAction* mnuASCIIDisplay;
    QAction* mnuDisassemble;
    QAction* mnuToggleBreakpoint;

protected:
    void OnUnload() override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildMenus();
    // Lays out the controls for the window's size and sets PageLines.
    void Relayout();
    // Shows the page's text, caret and top line in the controls.
    void Sync();
    // Shows the page's text and caret only.
    void ShowPageText();
    void KeyDown(QKeyEvent& e);
    bool KeyPress(QChar c);
    void Clicked();
    void SetFileName(const QString& path);
    // Asks before Zero or Load throws away memory changed since it was last
    // saved or loaded; true when the command may go on.
    bool SavedOrDeclined();
    // Zero and Load: image becomes the whole memory, named by path ("" for
    // none); the disassembler window closes, the breakpoints and the undo
    // record empty, and the page shows the image from its first digit.
    void ReplaceImage(const RamImage& image, const QString& path);
    void UnloadDisassembler();
    // Whether any byte first to last shows on the page.
    bool OnPage(int32_t first, int32_t last) const;
    void MemoryWritten(int32_t first, int32_t last, Origin by) override;
    void BreakpointToggled(int32_t address, bool set, Origin by) override;

    MainForm& frame_;
    Machine& machine_;
    MemoryPage page_;
    Subscription heard_;
    QString ramFileName_;
    std::string shownText_;
    bool sized_ = false;
};

}  // namespace tessera
