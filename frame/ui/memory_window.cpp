#include "frame/ui/memory_window.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <algorithm>
#include <iterator>
#include <utility>

#include "frame/ram_files.h"
#include "frame/ui/child_menus.h"
#include "frame/ui/disassembler_view.h"
#include "frame/ui/file_writing.h"
#include "frame/ui/main_form.h"
#include "frame/ui/save_prompt.h"
#include "frame/ui/save_segment_dialog.h"
#include "frame/ui/shared_captions.h"
#include "frame/ui/window_registry.h"
#include "platform/busy_pointer.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/text_box.h"
#include "platform/twips.h"
#include "platform/vb_scroll_bar.h"

namespace tessera {

namespace {

WindowRegistration registration{WindowKind::Memory, [](MainForm& frame) { return new Memory(frame); }};

}  // namespace

Memory::Memory(MainForm& frame) : frame_(frame), machine_(frame.machine()), page_(machine_) {
    setObjectName(QStringLiteral("Memory"));
    setFont(platform::CourierFont(9.75));

    MemoryEditor = new platform::TextBox(this);
    MemoryEditor->setObjectName(QStringLiteral("MemoryEditor"));
    MemoryEditor->setFont(font());
    MemoryEditor->SetScrollBars(platform::TextBox::ScrollBars::Horizontal);
    MemoryEditor->SetLocked(true);
    MemoryEditor->setTabChangesFocus(true);
    // The page text changes only through this window's commands.
    MemoryEditor->setContextMenuPolicy(Qt::NoContextMenu);
    MemoryEditor->KeyDown = [this](QKeyEvent& e) {
        KeyDown(e);
        return true;
    };
    MemoryEditor->KeyPress = [this](QChar c) { return KeyPress(c); };
    connect(MemoryEditor, &platform::TextBox::Click, this, &Memory::Clicked);
    connect(MemoryEditor, &platform::TextBox::DblClick, this, &Memory::Clicked);

    Start = new platform::VbScrollBar(Qt::Vertical, this);
    Start->setObjectName(QStringLiteral("Start"));
    Start->KeyDown = [this](QKeyEvent& e) { KeyDown(e); };
    connect(Start, &platform::VbScrollBar::Change, this, [this](int value) {
        // The page keeps the caret's place, which now marks another address.
        page_.SetStart(value);
        Sync();
    });
    connect(Start, &platform::VbScrollBar::Scroll, this,
            [this](int position) { Label1->setText(QString::fromStdString(StartLabelText(position))); });

    Label1 = new QLabel(QStringLiteral("00"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    BuildMenus();
    setWindowTitle(QString::fromUtf8(LocalisedTexts::MemoryWindowCaption));
    heard_ = machine_.listeners.Subscribe(*this);
    ramFileName_.clear();
    page_.Reset();
    Sync();
    // The first showing sizes the window (60 × "X" by 12 × "jk"), when its
    // frame in the MDI area exists.
    resize(platform::TwipsToPixelsX(60 * platform::TextWidthTwips(font(), QStringLiteral("X"), this), this),
           platform::TwipsToPixelsY(12 * platform::TextHeightTwips(font(), QStringLiteral("jk"), this), this));
    MemoryEditor->setFocus();
}

void Memory::BuildMenus() {
    using enum MenuItem;
    AddFileMenu(*this, frame_, {Zero, Load, Separator, Save, SaveAs, SaveSegment, Separator, Close, Exit}, *this);
    AddEditMenu(*this, {Undo}, *this);

    AddViewMenu(*this, frame_, {true, ViewMenuOwnItem::MemoryViewer}, *this);

    mnuTools = AddMenu(QString::fromUtf8(LocalisedTexts::ToolsMenuText));
    mnuASCIIDisplay = AddMenuItem(mnuTools, QStringLiteral("&ASCII megjelenítés"));
    mnuASCIIDisplay->setCheckable(true);
    mnuDisassemble = AddMenuItem(mnuTools, QStringLiteral("&Visszafordítás"));
    mnuToggleBreakpoint = AddMenuItem(mnuTools, QString::fromUtf8(LocalisedTexts::ToggleBreakpointMenuText),
                                      QKeySequence(Qt::CTRL | Qt::Key_B));

    AddHelpMenu(*this, frame_, *this);

    connect(mnuZero, &QAction::triggered, this, &Memory::mnuZero_Click);
    connect(mnuLoad, &QAction::triggered, this, &Memory::mnuLoad_Click);
    connect(mnuSave, &QAction::triggered, this, &Memory::mnuSave_Click);
    connect(mnuSaveAs, &QAction::triggered, this, &Memory::mnuSaveAs_Click);
    connect(mnuSaveSegment, &QAction::triggered, this, &Memory::mnuSaveSegment_Click);
    SetStatesWhileOpen(mnuEdit, {mnuUndo}, [this] { mnuUndo->setEnabled(page_.Undoable().CanUndo()); });
    connect(mnuUndo, &QAction::triggered, this, &Memory::mnuUndo_Click);
    connect(mnuMemoryViewer, &QAction::triggered, this, [this] { mnuMemoryViewer->setChecked(true); });
    connect(mnuASCIIDisplay, &QAction::triggered, this, &Memory::mnuASCIIDisplay_Click);
    connect(mnuDisassemble, &QAction::triggered, this, &Memory::mnuDisassemble_Click);
    connect(mnuToggleBreakpoint, &QAction::triggered, this, &Memory::mnuToggleBreakpoint_Click);
}

void Memory::OnUnload() { heard_.Cancel(); }

bool Memory::OnPage(int32_t first, int32_t last) const {
    const int32_t top = page_.Start() * BytesPerMemoryLine;
    const int32_t bottom = top + page_.PageLines() * BytesPerMemoryLine - 1;
    return first <= bottom && top <= last;
}

void Memory::MemoryWritten(int32_t first, int32_t last, Origin by) {
    // The window's own edits show at once; Zero and Load redraw the page
    // themselves. An assembly that found errors has written its correct
    // lines and cleared the breakpoints all the same, so the page shows
    // that too.
    switch (by) {
    case Origin::Processor:
    case Origin::RegisterEdit:
    case Origin::Assembly:
    case Origin::FailedAssembly:
        if (OnPage(first, last)) RedrawMemoryEditor();
        break;
    default: break;
    }
}

void Memory::BreakpointToggled(int32_t address, bool /*set*/, Origin by) {
    // A mark set from the disassembly or the listing shows here too; an
    // assembly's marks come with its memory write.
    if ((by == Origin::Disassembler || by == Origin::Listing) && OnPage(address, address)) RedrawMemoryEditor();
}

// ------------------------------------------------------------------ the page

void Memory::Sync() {
    ShowPageText();
    const ScrollSettings s = page_.Scroll();
    {
        const QSignalBlocker block(Start);
        Start->SetLargeChange(s.largeChange);
        Start->SetSmallChange(s.smallChange);
        Start->SetMin(s.minimum);
        Start->SetMax(s.maximum);
        Start->SetValue(page_.Start());
    }
    Label1->setText(QString::fromStdString(StartLabelText(page_.Start())));
    Label1->adjustSize();
}

void Memory::ShowPageText() {
    if (shownText_ != page_.Text()) {
        shownText_ = page_.Text();
        MemoryEditor->SetText(QString::fromLatin1(shownText_.data(), static_cast<qsizetype>(shownText_.size())));
    }
    MemoryEditor->Select(page_.Caret(), 1);
}

void Memory::RedrawMemoryEditor() {
    platform::SetBusyPointer();
    page_.SetCaret(MemoryEditor->SelStart());
    page_.Redraw();
    // A redraw keeps the top line, so the scroll bar and its label are left
    // alone: the running program's stores must not pull a thumb that the
    // user is dragging back to where the drag began.
    ShowPageText();
    platform::SetDefaultPointer();
}

void Memory::showEvent(QShowEvent* e) {
    ChildWindow::showEvent(e);
    if (sized_ || !SubWindow()) return;
    sized_ = true;
    SetOuterSizeTwips(60 * platform::TextWidthTwips(font(), QStringLiteral("X"), this),
                      12 * platform::TextHeightTwips(font(), QStringLiteral("jk"), this));
    Relayout();
}

void Memory::resizeEvent(QResizeEvent* e) {
    ChildWindow::resizeEvent(e);
    Relayout();
}

void Memory::Relayout() {
    if (SubWindow() && SubWindow()->isMinimized()) return;
    using namespace platform;
    const int outerW = OuterWidthTwips();
    const int outerH = OuterHeightTwips();
    const int innerW = PixelsToTwipsX(width(), this);
    const int innerH = PixelsToTwipsY(height(), this);

    // The text area stays inside the window, whatever the frame's borders.
    const int textW = std::max(outerW - 450, 1);
    const int textH = std::min(std::max(outerH - 430, 1), std::max(innerH, 1));
    MemoryEditor->setGeometry(0, 0, TwipsToPixelsX(textW, this), TwipsToPixelsY(textH, this));
    const int lineHeight = TextHeightTwips(font(), QStringLiteral("X"), this);

    Start->setGeometry(TwipsToPixelsX(std::max(outerW - 450, 1), this), 0, TwipsToPixelsX(255, this),
                       TwipsToPixelsY(std::max(outerH - 730, 1), this));
    Label1->adjustSize();
    Label1->move(TwipsToPixelsX(innerW - 320, this), TwipsToPixelsY(innerH - 250, this));

    page_.SetPageLines(PageLinesFor(textH, lineHeight));
    Sync();
}

int32_t Memory::CaretAddress() const {
    return std::clamp(tessera::CaretAddress(page_.Start(), MemoryEditor->SelStart(), page_.LineLength()), 0,
                      Ram::Size - 1);
}

// ---------------------------------------------------------------- the keys

void Memory::KeyDown(QKeyEvent& e) {
    static constexpr std::pair<int, NavigationKey> kKeys[] = {
        {Qt::Key_Left, NavigationKey::Left},     {Qt::Key_Right, NavigationKey::Right},
        {Qt::Key_Up, NavigationKey::Up},         {Qt::Key_Down, NavigationKey::Down},
        {Qt::Key_PageUp, NavigationKey::PageUp}, {Qt::Key_PageDown, NavigationKey::PageDown},
        {Qt::Key_Home, NavigationKey::Home},     {Qt::Key_End, NavigationKey::End},
    };
    const auto* found =
        std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& entry) { return entry.first == e.key(); });
    if (found == std::end(kKeys)) return;  // discarded; the caret stays
    const NavigationKey key = found->second;
    page_.SetCaret(MemoryEditor->SelStart());
    // The page is redrawn and shown before the caret moves.
    page_.PressKey(key, [this] {
        Sync();
        frame_.DoEvents();
    });
    Sync();
}

bool Memory::KeyPress(QChar c) {
    page_.SetCaret(MemoryEditor->SelStart());
    const bool typed = page_.TypeCharacter(c.unicode());
    Sync();
    if (DisassemblerView* disassembler = LoadedDisassembler(frame_)) {
        // Every character key lists the disassembly again; a typed digit
        // already did so through its write.
        if (!typed) disassembler->RedoDisassemble();
        // The user goes on typing here.
        frame_.ActivateChild(this);
        MemoryEditor->setFocus();
    }
    return true;
}

void Memory::Clicked() {
    page_.Click(MemoryEditor->SelStart());
    Sync();
}

// ------------------------------------------------------- editing commands

void Memory::mnuUndo_Click() {
    page_.SetCaret(MemoryEditor->SelStart());
    if (page_.Undo()) Sync();
}

void Memory::mnuToggleBreakpoint_Click() {
    page_.SetCaret(MemoryEditor->SelStart());
    if (page_.ToggleBreakpoint()) Sync();
}

void Memory::mnuASCIIDisplay_Click() {
    // The item's tick follows the page (Qt has already flipped it when the
    // item was chosen from the menu).
    const bool on = !page_.AsciiDisplay();
    mnuASCIIDisplay->setChecked(on);
    page_.SetAsciiDisplay(on);
    Sync();
    // The width that the line format needs; the resize lays the page out.
    // A maximized or minimized window keeps its size and its page is
    // already in the new format.
    const QMdiSubWindow* sub = SubWindow();
    if (!sub || !(sub->isMaximized() || sub->isMinimized()))
        SetOuterSizeTwips((on ? 76 : 60) * platform::TextWidthTwips(font(), QStringLiteral("X"), this),
                          OuterHeightTwips());
}

void Memory::mnuDisassemble_Click() {
    const int32_t address = CaretAddress();
    // A disassembler window that this build does not contain is reported by
    // the frame, and nothing else happens.
    OpenDisassemblerAt(frame_, address);
}

// ---------------------------------------------------------- RAM image files

void Memory::SetFileName(const QString& path) {
    ramFileName_ = path;
    const QString caption = QString::fromUtf8(LocalisedTexts::MemoryWindowCaption);
    setWindowTitle(path.isEmpty() ? caption : caption + QStringLiteral(" (") + path + QStringLiteral(")"));
}

void Memory::UnloadDisassembler() {
    QWidget* w = frame_.LoadedWindow(WindowKind::Disassembler);
    if (auto* child = qobject_cast<platform::ChildWindow*>(w))
        child->Unload();
    else if (w)
        w->close();
}

bool Memory::SavedOrDeclined() {
    if (!machine_.RAMModified) return true;
    // "Yes" saves as Save does: under the remembered name, or through Save
    // as when there is none.
    return GoOnAfter(AskSave(this, DialogResponse), DialogResponse, [this] { mnuSave_Click(); });
}

void Memory::mnuZero_Click() {
    if (SavedOrDeclined()) ReplaceImage(RamImage{}, QString());
}

void Memory::mnuLoad_Click() {
    if (!SavedOrDeclined()) return;
    platform::CommonDialog& d = frame_.CommonDialog1;
    d.Filter = QString::fromUtf8(LocalisedTexts::RamImageFilter);
    d.Flags = platform::cdl::OFNHideReadOnly | platform::cdl::OFNFileMustExist | platform::cdl::OFNExplorer |
              platform::cdl::OFNLongNames;
    if (!d.ShowOpen(this)) return;
    const QString path = d.FileName;

    // The file is read before anything changes: a file that cannot be read
    // leaves the memory, the breakpoints and the windows as they were.
    RamImage image;
    if (const FileResult r = ReadRamImage(path.toStdString(), image); !r) {
        ReportFileFailure(QStringLiteral("A RAM tartalom nem tölthető be:"), path, r.reason, this);
        return;
    }
    ReplaceImage(image, path);
}

void Memory::ReplaceImage(const RamImage& image, const QString& path) {
    platform::SetBusyPointer();
    frame_.DoEvents();
    // The disassembly belongs to the code that is now replaced (and so do
    // the breakpoints, which the machine removes).
    UnloadDisassembler();
    SetFileName(path);
    machine_.LoadImage(image);
    page_.ClearUndo();
    page_.Redraw();
    page_.SetCaret(FirstDigitColumn);
    Sync();
    platform::SetDefaultPointer();
}

void Memory::mnuSave_Click() {
    if (ramFileName_.isEmpty()) {
        mnuSaveAs_Click();
        return;
    }
    // A failed save stops whatever asked for it.
    if (!DumpRAM(ramFileName_)) DialogResponse = DialogResponseText(SaveAnswer::Cancel);
}

void Memory::mnuSaveAs_Click() {
    platform::CommonDialog& d = frame_.CommonDialog1;
    if (!d.ShowSaveAs(QString::fromUtf8(LocalisedTexts::RamImageFilter), this)) {
        DialogResponse = DialogResponseText(SaveAnswer::Cancel);
        return;
    }
    const QString path = d.FileName;

    // The file is written all or nothing; the name and the caption change
    // only once it is.
    const auto write = [this](const std::string& p) { return SaveRamImage(p, machine_, ImageSave::Replacing); };
    if (!WriteFileReporting(path, write, QStringLiteral("A RAM tartalom nem menthető:"), this)) {
        DialogResponse = DialogResponseText(SaveAnswer::Cancel);
        return;
    }
    SetFileName(path);
}

bool Memory::DumpRAM(const QString& f) {
    const auto write = [this](const std::string& p) { return SaveRamImage(p, machine_, ImageSave::InPlace); };
    return WriteFileReporting(f, write, QStringLiteral("A RAM tartalom nem menthető:"), this);
}

void Memory::mnuSaveSegment_Click() {
    const int32_t address = CaretAddress();
    frmSaveSegment dialog(machine_.RAM, frame_.CommonDialog1, this);
    dialog.StartAddress(address);
    platform::ShowModal(dialog);
}

}  // namespace tessera
