#pragma once
// frmDisassemble: the disassembler window. The user sets a range of memory
// in two four-digit overtype address boxes and lists it (the listing itself
// is decoder/disassembly_listing.h), toggles breakpoints on listing lines,
// copies and searches the listing, and saves it as a listing file (".dis")
// or as assembler source (".ASM"), or prints it.
//
// One instance, opened by the memory window's Tools > Disassemble with
// OpenDisassemblerAt (frame/ui/disassembler_view.h). While it is open it listens to the machine: an edit in
// the memory window or an assembly lists the range again, and a breakpoint
// toggled in the memory window or the listing lists it again when the
// address lies in the range. The running processor's stores do not.
//
// The range (in the workbench), the find dialog's LastFind and
// FindIgnoreCase (on the frame) survive the window: they live for the whole
// run and the window shows them again when it is opened next; the listing is
// empty at every opening.
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

#include "decoder/disassembly_listing.h"
#include "frame/ui/disassembler_view.h"
#include "frame/ui/listing_window_base.h"

class QLabel;
class QPushButton;

namespace tessera {

class MainForm;
namespace platform {
class HexAddressBox;
class ListingBox;
}  // namespace platform

class frmDisassemble : public ListingWindowBase, public DisassemblerView, private MachineListener {
    Q_OBJECT
public:
    // The load: captions, loaded-flag, the remembered range in the boxes,
    // an empty listing, the refresh handlers registered with the frame.
    explicit frmDisassemble(MainForm& frame);
    ~frmDisassemble() override;

    // The range to list, for the whole run (0 to FFFFH each).
    DisassemblyRange& Range();

    // Public members used by other windows.
    void StartAddress(int32_t v) override;
    void StopAddress(int32_t v);
    void Disassemble(std::optional<int32_t> s = std::nullopt, std::optional<int32_t> e = std::nullopt);
    void RedoDisassemble() override;
    void AddBreakpoint(int32_t m);

    // The run: what DisassembleBtn does.
    void Run();
    // The listing of the range made anew, without letting events run.
    void List();

    // Menu commands.
    void mnuSaveAs_Click() override;
    void mnuPrint_Click() override;
    void mnuToggleBreakpoint_Click() override;

    QLabel* Label1;
    platform::HexAddressBox* Address[2];
    QLabel* Label2;
    QPushButton* DisassembleBtn;
    platform::ListingBox* DisassemblerOutput;

protected:
    void OnUnload() override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    bool ListingKeyDown(const QKeyEvent& e) const;
    void RememberSearch();
    void MemoryWritten(int32_t first, int32_t last, Origin by) override;
    void BreakpointToggled(int32_t address, bool set, Origin by) override;

    Subscription heard_;
    bool sized_ = false;
};

}  // namespace tessera
