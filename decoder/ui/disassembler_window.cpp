#include "decoder/ui/disassembler_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

#include "frame/ram_files.h"
#include "frame/ui/file_writing.h"
#include "frame/ui/main_form.h"
#include "frame/ui/shared_captions.h"
#include "frame/ui/window_registry.h"
#include "frame/workbench.h"
#include "platform/busy_pointer.h"
#include "platform/common_dialog.h"
#include "platform/control_table.h"
#include "platform/hex_address_box.h"
#include "platform/listing_box.h"
#include "platform/twips.h"

namespace tessera {

namespace {

const QString ListingFilter =
    QStringLiteral("Visszafordított file-ok (*.dis)|*.dis|Assembler file-ok (*.asm)|*.asm|Minden file (*.*)|*.*");

using platform::PlaceTwips;

WindowRegistration registration{WindowKind::Disassembler, [](MainForm& frame) { return new frmDisassemble(frame); }};

constexpr int ButtonWidth = 1185;
constexpr int ListingLeft = 15;
constexpr int ListingTop = 435;

}  // namespace

DisassemblyRange& frmDisassemble::Range() { return frame_.workbench().disassembly; }

// This window's "Új &forrás" has no shortcut.
frmDisassemble::frmDisassemble(MainForm& frame)
    : ListingWindowBase(frame, QStringLiteral("DisassemblerOutput"), {false, ViewMenuOwnItem::None}) {
    setObjectName(QStringLiteral("frmDisassemble"));

    // The address boxes take the window's fixed-pitch font, the captions and
    // the button the dialogs' font. Layout() moves the button to the right
    // edge.
    using namespace platform::controls;
    // clang-format off
    platform::BuildControls(this, {
        {AddressBox, &Address[0], "Address0", "", {660, 75, 615, 300}},
        {AddressBox, &Address[1], "Address1", "", {1815, 75, 615, 300}},
    });
    platform::BuildControls(this, {
        {Label, &Label1, "Label1", "&Kezdet", {225, 120}},
        {Label, &Label2, "Label2", "&Vég", {1410, 120}},
        {Button, &DisassembleBtn, "DisassembleBtn", "Visszaf&ordít", {0, 30, ButtonWidth, 360}},
    }, platform::DialogFont());
    // clang-format on
    // A caption with a buddy shows its "&" as the underlined access key and
    // fits again without it.
    Label1->setBuddy(Address[0]);
    Label2->setBuddy(Address[1]);
    Label1->adjustSize();
    Label2->adjustSize();
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    platform::KeepLeftOf(Label1, Address[0]);
    platform::KeepLeftOf(Label2, Address[1]);
    platform::WidenToFit(DisassembleBtn);
    DisassemblerOutput = Listing();
    DisassemblerOutput->KeyDown = [this](QKeyEvent& e) { return ListingKeyDown(e); };
    setTabOrder(Address[0], Address[1]);
    setTabOrder(Address[1], DisassembleBtn);
    setTabOrder(DisassembleBtn, DisassemblerOutput);

    for (int i = 0; i < 2; ++i) {
        Address[i]->installEventFilter(this);
        connect(Address[i], &platform::HexAddressBox::ValueChanged, this, [this, i](int v) {
            // Editing one box applies no ordering: the start may end up
            // above the stop, and a run then lists nothing.
            if (i == 0)
                Range().RangeStart = v;
            else
                Range().RangeStop = v;
        });
    }
    connect(DisassembleBtn, &QPushButton::clicked, this, &frmDisassemble::Run);

    setWindowTitle(QString::fromUtf8(LocalisedTexts::DisassemblerWindowCaption));
    heard_ = frame_.machine().listeners.Subscribe(*this);
    LastFind = frame_.DisassemblerSearch.LastFind;
    FindIgnoreCase = frame_.DisassemblerSearch.FindIgnoreCase;
    // The boxes show the range that survived the last closing; a start
    // above the stop becomes a range of that start alone.
    StartAddress(Range().RangeStart);
    StopAddress(Range().RangeStop);
    Layout();
    Address[0]->setFocus();
}

frmDisassemble::~frmDisassemble() { RememberSearch(); }

void frmDisassemble::RememberSearch() {
    frame_.DisassemblerSearch.LastFind = LastFind;
    frame_.DisassemblerSearch.FindIgnoreCase = FindIgnoreCase;
}

void frmDisassemble::OnUnload() {
    heard_.Cancel();
    RememberSearch();
    ListingWindowBase::OnUnload();
}

// ---------------------------------------------------------------- the range

void frmDisassemble::StartAddress(int32_t v) {
    Range().StartAddress(v);
    // Writing the box reads the same value back into the start; the stop
    // box keeps its text even when the stop was raised.
    Address[0]->SetValue(v);
}

void frmDisassemble::StopAddress(int32_t v) {
    Range().StopAddress(v);
    Address[1]->SetValue(v);
}

void frmDisassemble::Disassemble(std::optional<int32_t> s, std::optional<int32_t> e) {
    if (s) {
        StartAddress(*s);
        if (e) StopAddress(*e);
    }
    Run();
}

void frmDisassemble::Run() {
    if (Range().RangeStop < Range().RangeStart) return;
    platform::SetBusyPointer();
    frame_.DoEvents();
    List();
}

void frmDisassemble::List() {
    if (Range().RangeStop < Range().RangeStart) return;
    platform::SetBusyPointer();
    Machine& machine = frame_.machine();
    const auto listing = DisassembleRange(machine.RAM, machine.BreakPoints, Range().RangeStart, Range().RangeStop);
    // The box receives the whole text in one assignment.
    if (listing)
        DisassemblerOutput->SetText(QString::fromLatin1(listing->data(), static_cast<qsizetype>(listing->size())));
    platform::SetDefaultPointer();
}

void frmDisassemble::RedoDisassemble() {
    // A run leaves the memory window alone, so its page stays where it is.
    List();
}

void frmDisassemble::MemoryWritten(int32_t /*first*/, int32_t /*last*/, Origin by) {
    // The listing follows edits and assemblies, not the running program.
    if (by == Origin::MemoryWindow || by == Origin::Assembly || by == Origin::FailedAssembly) RedoDisassemble();
}

void frmDisassemble::BreakpointToggled(int32_t address, bool /*set*/, Origin by) {
    if (by == Origin::MemoryWindow || by == Origin::Listing) AddBreakpoint(address);
}

void frmDisassemble::AddBreakpoint(int32_t m) {
    if (!Range().Contains(m)) return;
    const int caret = DisassemblerOutput->SelStart();
    const int top = DisassemblerOutput->verticalScrollBar()->value();
    List();
    DisassemblerOutput->SetSelStart(caret);
    // The listing stays where the user was reading it.
    DisassemblerOutput->verticalScrollBar()->setValue(top);
}

// ----------------------------------------------------------------- commands

void frmDisassemble::mnuToggleBreakpoint_Click() {
    const QString text = DisassemblerOutput->Text();
    if (text.isEmpty()) return;
    const QByteArray bytes = text.toLatin1();
    Machine& machine = frame_.machine();
    const auto toggle =
        ToggleListingBreakpoint(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                static_cast<size_t>(DisassemblerOutput->SelStart()), machine, Origin::Disassembler);
    if (!toggle) return;
    // Only column 5 of the one line changes; the listing is not re-run.
    if (toggle->markPosition != std::string_view::npos)
        DisassemblerOutput->ReplaceCharacter(static_cast<int>(toggle->markPosition), QLatin1Char(toggle->mark));
    DisassemblerOutput->SetSelStart(static_cast<int>(toggle->caret));
}

void frmDisassemble::mnuSaveAs_Click() {
    platform::CommonDialog& d = frame_.CommonDialog1;
    if (!d.ShowSaveAs(ListingFilter, this)) return;
    const QByteArray listing = DisassemblerOutput->Text().toLatin1();
    // The file's name decides its form (ListingFileContent); the new text is
    // written all or nothing, so a failed save leaves the old file intact.
    const auto write = [&listing](const std::string& path) {
        return WriteFileReplacing(
            path, ListingFileContent(std::string_view(listing.constData(), static_cast<size_t>(listing.size())), path));
    };
    WriteFileReporting(d.FileName, write, QStringLiteral("A file mentése nem sikerült:"), this);
}

void frmDisassemble::mnuPrint_Click() {
    PrintReporting(frame_.CommonDialog1, DisassemblerOutput->Text(), QStringLiteral("visszaforditas.pdf"), this);
}

// ------------------------------------------------------------- keys, layout

bool frmDisassemble::ListingKeyDown(const QKeyEvent& e) const {
    switch (e.key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down: return false;
    default: return true;  // the listing cannot be changed from the keyboard
    }
}

bool frmDisassemble::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Address[0] || watched == Address[1]) && event->type() == QEvent::ShortcutOverride) {
        // The window's menu shortcuts (Ctrl+A, Ctrl+C, ...) win over the
        // line edit's own editing keys, which the box discards anyway.
        event->ignore();
        return true;
    }
    if ((watched == Address[0] || watched == Address[1]) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // DisassembleBtn is the window's default button.
            Run();
            return true;
        }
    }
    return platform::ChildWindow::eventFilter(watched, event);
}

void frmDisassemble::showEvent(QShowEvent* e) {
    platform::ChildWindow::showEvent(e);
    if (sized_) return;
    sized_ = true;
    const int width = 35 * platform::TextWidthTwips(font(), QStringLiteral("X"), this);
    const int height = platform::PixelsToTwipsY(0.75 * frame_.height(), this);
    SetOuterSizeTwips(width, height);
}

void frmDisassemble::resizeEvent(QResizeEvent* e) {
    platform::ChildWindow::resizeEvent(e);
    Layout();
}

void frmDisassemble::Layout() {
    if (QMdiSubWindow* sub = SubWindow(); sub && sub->isMinimized()) return;
    // The listing fills the window below the boxes; a window made smaller
    // than that leaves the listing empty rather than giving it a negative size.
    const int width = platform::PixelsToTwipsX(this->width(), this);
    const int height = platform::PixelsToTwipsY(this->height(), this);
    PlaceTwips(DisassemblerOutput, ListingLeft, ListingTop, std::max(0, width - 2 * ListingLeft),
               std::max(0, height - ListingTop - ListingLeft));
    const int buttonWidth = platform::PixelsToTwipsX(DisassembleBtn->width(), this);
    DisassembleBtn->move(platform::TwipsToPixelsX(std::max(2430 + 120, width - buttonWidth - 120), this),
                         DisassembleBtn->y());
}

}  // namespace tessera
