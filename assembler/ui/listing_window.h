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
// not belong to the source window that filled it. Between assemblies the
// marks in column 5 follow the breakpoints: its own toggles reach the memory
// and disassembler windows through the machine's listeners
// (Origin::Listing), and while it is open it listens too, so a breakpoint
// toggled here, in the memory window or in the disassembler sets or clears
// the mark of the lines of object code at that address, and Zero or Load,
// which clear every breakpoint, clear every mark. Only those lines change,
// never the banner, the symbol list or a line without object code (ORG,
// EQU, DS), whichever line the toggle was made on.
#include <QString>

#include "frame/ui/listing_window_base.h"
#include "machine/machine.h"

class QProgressBar;

namespace tessera {

class MainForm;

// The listing window's caption, which also names it when the window is not
// in this build.
inline constexpr const char* ListingWindowCaption = "Lefordított kód";

class frmAssemblerOutput : public ListingWindowBase, private MachineListener {
    Q_OBJECT
public:
    // The load: caption, menus, an empty listing and progress bar.
    explicit frmAssemblerOutput(MainForm& frame);

    // What an assembly drives: the whole text (the caret goes to its start)
    // and the progress bar, 0 to 100.
    void SetListing(const QString& text);
    void SetProgress(int percent);
    // Where the lines of the statements begin in the text set last; a new
    // text has none until this is told.
    void SetListingLinesStart(int position);

    // Menu commands. Toggle breakpoint works on the address of the listing
    // line at the caret: the nearest line at or above it that begins with a
    // hex digit, never the text's first line; the lines of object code at
    // that address show the new state.
    void mnuSaveAs_Click() override;
    void mnuPrint_Click() override;
    void mnuToggleBreakpoint_Click() override;

    platform::ListingBox* ObjectText;
    QProgressBar* ProgressBar1;

protected:
    void OnUnload() override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BreakpointToggled(int32_t address, bool set, Origin by) override;
    void BreakpointsCleared(Origin by) override;
    // Writes mark in column 5 of every line of object code whose address
    // (columns 1 to 4) is address, or of all of them when address is -1.
    void RewriteMarks(int32_t address, QChar mark);
    void Layout();

    bool sized_ = false;
    int listingLinesStart_ = 0;
    Subscription heard_;
};

}  // namespace tessera
