#include "assembler/ui/listing_window.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <algorithm>

#include "decoder/disassembly_listing.h"
#include "frame/ram_files.h"
#include "frame/ui/file_writing.h"
#include "frame/ui/main_form.h"
#include "frame/ui/window_registry.h"
#include "platform/common_dialog.h"
#include "platform/listing_box.h"
#include "platform/twips.h"

namespace tessera {

namespace {

const QString ListingFilter = QStringLiteral("Listafile-ok (*.lst)|*.lst|Minden file (*.*)|*.*");

WindowRegistration registration{WindowKind::AssemblerOutput,
                                [](MainForm& frame) { return new frmAssemblerOutput(frame); }};

// The progress bar along the bottom edge, in twips.
constexpr int ProgressBarHeight = 240;

}  // namespace

frmAssemblerOutput::frmAssemblerOutput(MainForm& frame)
    : ListingWindowBase(frame, QStringLiteral("ObjectText"), {true, ViewMenuOwnItem::None}) {
    setObjectName(QStringLiteral("frmAssemblerOutput"));
    ObjectText = Listing();
    // Typed characters (dropped by the box) and Delete cannot change the
    // listing; the caret keys, selecting and the menu shortcuts work.
    ObjectText->KeyDown = [](QKeyEvent& e) { return e.key() == Qt::Key_Delete; };

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    setWindowTitle(QString::fromUtf8(ListingWindowCaption));
    heard_ = frame_.machine().listeners.Subscribe(*this);
    Layout();
    ObjectText->setFocus();
}

void frmAssemblerOutput::OnUnload() {
    heard_.Cancel();
    ListingWindowBase::OnUnload();
}

void frmAssemblerOutput::SetListing(const QString& text) {
    ObjectText->SetText(text);
    listingLinesStart_ = static_cast<int>(text.size());
}

void frmAssemblerOutput::SetListingLinesStart(int position) { listingLinesStart_ = position; }

void frmAssemblerOutput::SetProgress(int percent) {
    // A progress bar paints itself at once on each visible change, which
    // would cost an assembly more than its own work; the new value is
    // painted with the next repaint instead, as the rest of the window is.
    ProgressBar1->setUpdatesEnabled(false);
    ProgressBar1->setValue(percent);
    ProgressBar1->setUpdatesEnabled(true);
}

// ------------------------------------------------------------ the marks

void frmAssemblerOutput::BreakpointToggled(int32_t address, bool set, Origin by) {
    // Every toggle, this window's own included, marks the lines of its
    // address in one way; an assembly's BRK lines are marked as the
    // assembly lists them.
    if (by != Origin::Assembly) RewriteMarks(address, QLatin1Char(set ? '*' : ' '));
}

void frmAssemblerOutput::BreakpointsCleared(Origin /*by*/) { RewriteMarks(-1, QLatin1Char(' ')); }

void frmAssemblerOutput::RewriteMarks(int32_t address, QChar mark) {
    // One character a position, as the box counts them (see the toggle below).
    const QByteArray text = ObjectText->Text().toLatin1();
    for (const size_t position :
         ListingMarkPositions(std::string_view(text.constData(), static_cast<size_t>(text.size())),
                              static_cast<size_t>(listingLinesStart_), address))
        if (QLatin1Char(text[static_cast<qsizetype>(position)]) != mark)
            ObjectText->ReplaceCharacter(static_cast<int>(position), mark);
}

// ----------------------------------------------------------------- commands

void frmAssemblerOutput::mnuToggleBreakpoint_Click() {
    // One character a position, as the box counts them; a letter outside
    // Latin-1 becomes "?", which is no hex digit either.
    const QByteArray text = ObjectText->Text().toLatin1();
    const auto toggle = tessera::ToggleListingBreakpoint(
        std::string_view(text.constData(), static_cast<size_t>(text.size())),
        static_cast<size_t>(ObjectText->SelStart()), frame_.machine(), Origin::Listing, FirstListingLine::Ignored);
    // The marks were rewritten as the machine told of the toggle: on the
    // lines of object code at the address, not on the line found when it
    // has none (ORG, EQU, DS, the symbol list).
    if (toggle) ObjectText->SetSelStart(static_cast<int>(toggle->caret));
}

void frmAssemblerOutput::mnuSaveAs_Click() {
    platform::CommonDialog& d = frame_.CommonDialog1;
    if (!d.ShowSaveAs(ListingFilter, this)) return;
    const QByteArray content = (ObjectText->Text() + QStringLiteral("\r\n")).toUtf8();
    // The file is replaced only once the new text is written whole; the
    // window keeps no file name.
    const auto write = [&content](const std::string& path) {
        return WriteFileReplacing(path, std::string_view(content.constData(), static_cast<size_t>(content.size())));
    };
    WriteFileReporting(d.FileName, write, QStringLiteral("A lista nem menthető:"), this);
}

void frmAssemblerOutput::mnuPrint_Click() {
    PrintReporting(frame_.CommonDialog1, ObjectText->Text() + QStringLiteral("\r\n"), QStringLiteral("lista.pdf"), this);
}

// ------------------------------------------------------------------- layout

void frmAssemblerOutput::showEvent(QShowEvent* e) {
    platform::ChildWindow::showEvent(e);
    if (sized_) return;
    sized_ = true;
    // 85 letters of the listing wide, three quarters of the frame high.
    const int width = 85 * platform::TextWidthTwips(font(), QStringLiteral("X"), this);
    const int height = platform::PixelsToTwipsY(0.75 * frame_.height(), this) + 250;
    SetOuterSizeTwips(width, height);
}

void frmAssemblerOutput::resizeEvent(QResizeEvent* e) {
    platform::ChildWindow::resizeEvent(e);
    Layout();
}

void frmAssemblerOutput::Layout() {
    if (QMdiSubWindow* sub = SubWindow(); sub && sub->isMinimized()) return;
    // The listing fills the window above the progress bar.
    const int barHeight = std::min(height(), platform::TwipsToPixelsY(ProgressBarHeight, this));
    ObjectText->setGeometry(0, 0, width(), height() - barHeight);
    ProgressBar1->setGeometry(0, height() - barHeight, width(), barHeight);
}

}  // namespace tessera
