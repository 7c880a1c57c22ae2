#pragma once
// frmAssemblerOutput: the listing window. It shows the listing of the last
// assembly (banner, symbol list and one line per source line) with the
// assembly's progress bar; the user reads, searches, copies, saves (".lst")
// and prints it, and toggles the breakpoint of the instruction on a listing
// line (Tools > "&Töréspont", Ctrl+B). Typing never changes the text.
//
// One instance for the program, made by the first assembly
// (AssembleInWindow, assembler/ui/assembly_run.h) through the frame
// (WindowKind::AssemblerOutput) and kept until the user closes it; it does
// not belong to the source window that filled it. Between assemblies only
// its own toggles change its marks: breakpoints set elsewhere (the memory
// window, the disassembler, BRK) do not touch a listing already shown, while
// its own toggles reach the memory and disassembler windows through the
// machine's listeners (Origin::Listing).
#include <QString>

#include "frame/ui/listing_window_base.h"

class QProgressBar;

namespace tessera {

class MainForm;

class frmAssemblerOutput : public ListingWindowBase {
    Q_OBJECT
public:
    // The load: caption, menus, an empty listing and progress bar.
    explicit frmAssemblerOutput(MainForm& frame);

    // What an assembly drives: the whole text (the caret goes to its start)
    // and the progress bar, 0 to 100.
    void SetListing(const QString& text);
    void SetProgress(int percent);

    // Menu commands. Toggle breakpoint works on the listing line at the
    // caret: the nearest line at or above it that begins with a hex digit,
    // never the text's first line; its column 5 shows the new state.
    void mnuSaveAs_Click() override;
    void mnuPrint_Click() override;
    void mnuToggleBreakpoint_Click() override;

    platform::ListingBox* ObjectText;
    QProgressBar* ProgressBar1;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void Layout();

    bool sized_ = false;
};

}  // namespace tessera
