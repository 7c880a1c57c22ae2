#include "assembler/ui/source_window.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "assembler/ui/assembly_run.h"
#include "assembler/ui/limit_dialog.h"
#include "frame/ram_files.h"
#include "frame/ui/child_menus.h"
#include "frame/ui/file_writing.h"
#include "frame/ui/main_form.h"
#include "frame/ui/save_prompt.h"
#include "frame/ui/shared_captions.h"
#include "frame/ui/window_registry.h"
#include "platform/busy_pointer.h"
#include "platform/clipboard.h"
#include "platform/twips.h"

namespace tessera {

namespace {

const QString Caption = QString::fromUtf8(LocalisedTexts::SourceWindowCaption);
const QString SourceFilter = QStringLiteral("Assembler file-ok (*.asm)|*.asm|Minden file (*.*)|*.*");
const QString SaveFailedText = QStringLiteral("Az állomány nem menthető:");
const QString OpenFailedText = QStringLiteral("Az állomány nem nyitható meg:");

// A file is read whole only up to what the text box could hold in the
// longest encoding (four bytes a character); a larger one cannot fit.
constexpr size_t ReadLimit = static_cast<size_t>(TextBoxCapacity) * 4;

WindowRegistration registration{WindowKind::AssemblerSource,
                                [](MainForm& frame) { return new frmAssemblerSource(frame); }};

}  // namespace

frmAssemblerSource::frmAssemblerSource(MainForm& frame)
    : AssemblerText(new SourceTextBox(this)),
      CommonDialog1(frame.LastFileFolder),
      frame_(frame),
      assembler_(frame.machine()),
      textBox_(AssemblerText) {
    setObjectName(QStringLiteral("frmAssemblerSource"));
    setFont(platform::CourierFont(9.75));
    AssemblerText->setObjectName(QStringLiteral("AssemblerText"));
    AssemblerText->setFont(font());
    AssemblerText->setLineWrapMode(QPlainTextEdit::NoWrap);
    AssemblerText->setContextMenuPolicy(Qt::NoContextMenu);
    AssemblerText->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AssemblerText);

    BuildMenus();
    setWindowTitle(Caption);
    sourceFileName_.clear();
    modified_ = false;
    connect(AssemblerText, &QPlainTextEdit::textChanged, this, [this] { modified_ = true; });
    AssemblerText->setFocus();
}

frmAssemblerSource::~frmAssemblerSource() = default;

void frmAssemblerSource::BuildMenus() {
    using enum MenuItem;
    AddFileMenu(*this, frame_, {Open, Separator, Save, SaveAs, Separator, Print, Separator, Close, Exit}, *this);
    AddEditMenu(*this, {Undo, Separator, Cut, Copy, Paste, Separator, Find, FindNext}, *this);

    AddViewMenu(*this, frame_, {true, ViewMenuOwnItem::None}, *this);

    mnuTools = AddMenu(QString::fromUtf8(LocalisedTexts::ToolsMenuText));
    mnuAssemble = AddMenuItem(mnuTools, QStringLiteral("Le&fordít"));

    AddHelpMenu(*this, frame_, *this);

    connect(mnuOpen, &QAction::triggered, this, &frmAssemblerSource::mnuOpen_Click);
    connect(mnuSave, &QAction::triggered, this, &frmAssemblerSource::mnuSave_Click);
    connect(mnuSaveAs, &QAction::triggered, this, &frmAssemblerSource::mnuSaveAs_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmAssemblerSource::mnuPrint_Click);
    SetStatesWhileOpen(mnuEdit, {mnuUndo, mnuCut, mnuCopy, mnuPaste, mnuFindNext}, [this] { mnuEdit_Opening(); });
    connect(mnuUndo, &QAction::triggered, this, &frmAssemblerSource::mnuUndo_Click);
    connect(mnuCut, &QAction::triggered, this, &frmAssemblerSource::mnuCut_Click);
    connect(mnuCopy, &QAction::triggered, this, &frmAssemblerSource::mnuCopy_Click);
    connect(mnuPaste, &QAction::triggered, this, &frmAssemblerSource::mnuPaste_Click);
    connect(mnuFind, &QAction::triggered, this, &frmAssemblerSource::mnuFind_Click);
    connect(mnuFindNext, &QAction::triggered, this, &frmAssemblerSource::mnuFindNext_Click);
    connect(mnuAssemble, &QAction::triggered, this, &frmAssemblerSource::mnuAssemble_Click);
}

void frmAssemblerSource::showEvent(QShowEvent* e) {
    ChildWindow::showEvent(e);
    if (sized_ || !SubWindow()) return;
    sized_ = true;
    // 85 characters wide, three quarters of the frame high.
    const int width = 85 * platform::TextWidthTwips(font(), QStringLiteral("X"), this);
    SetOuterSizeTwips(width, platform::PixelsToTwipsY(frame_.height() * 3 / 4, this));
}

bool frmAssemblerSource::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+A, Ctrl+V and Ctrl+Z belong to the menus (Save as, Paste, Undo):
    // the text box neither claims them nor acts on them itself.
    if (watched == AssemblerText && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        if (mods == Qt::ControlModifier &&
            (key->key() == Qt::Key_A || key->key() == Qt::Key_V || key->key() == Qt::Key_Z)) {
            event->ignore();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

QString frmAssemblerSource::Text() const { return AssemblerText->SourceText(); }

void frmAssemblerSource::SetFileName(const QString& path) {
    sourceFileName_ = path;
    setWindowTitle(path.isEmpty() ? Caption : Caption + QStringLiteral(" (") + path + QStringLiteral(")"));
}

// ------------------------------------------------------------------- files

bool frmAssemblerSource::SavedOrDeclined() {
    if (!modified_) return true;
    // The user sees which text the prompt asks about, also when the
    // program's Exit asks each window in turn.
    frame_.ActivateChild(this);
    prompting_ = true;
    QPointer<frmAssemblerSource> self(this);
    const SaveAnswer answer = AskSave(this, DialogResponse);
    if (!self) return false;
    prompting_ = false;
    return GoOnAfter(answer, DialogResponse, [this] { mnuSaveAs_Click(); });
}

void frmAssemblerSource::mnuOpen_Click() {
    if (!SavedOrDeclined()) return;
    CommonDialog1.Filter = SourceFilter;
    CommonDialog1.Flags = platform::cdl::OFNFileMustExist | platform::cdl::OFNHideReadOnly;
    if (!CommonDialog1.ShowOpen(this)) return;
    const QString path = CommonDialog1.FileName;

    // The file is read whole first: one that cannot be read changes nothing.
    std::string bytes;
    const FileResult r = ReadWholeFile(path.toStdString(), bytes, ReadLimit);
    if (!r && !r.tooLarge) {
        ReportFileFailure(OpenFailedText, path, r.reason, this);
        return;
    }
    QString text;
    SourceEncoding encoding = SourceEncoding::Utf8;
    const bool read = r.ok;
    if (read) {
        SourceFileText shown = ReadSourceFileText(bytes);
        bytes.clear();
        text = QString::fromUtf8(shown.text);
        encoding = shown.encoding;
    }
    if (!read || text.size() > TextBoxCapacity) {
        // Too large for the text box: the window is left untitled.
        SetFileName(QString());
        modified_ = false;
        ShowLimitDialog(this);
        return;
    }
    platform::SetBusyPointer();
    AssemblerText->SetSourceText(text);
    platform::SetDefaultPointer();
    encoding_ = encoding;
    SetFileName(path);
    modified_ = false;
}

bool frmAssemblerSource::WriteSourceFile(const QString& path) {
    SourceEncoding encoding = encoding_;
    const std::string bytes = SourceFileBytes(Text().toStdString(), encoding);
    const auto write = [&bytes](const std::string& p) { return WriteFileReplacing(p, bytes); };
    if (!WriteFileReporting(path, write, SaveFailedText, this)) return false;
    encoding_ = encoding;
    SetFileName(path);
    modified_ = false;
    return true;
}

void frmAssemblerSource::mnuSave_Click() {
    if (sourceFileName_.isEmpty()) {
        mnuSaveAs_Click();
        return;
    }
    WriteSourceFile(sourceFileName_);
}

void frmAssemblerSource::mnuSaveAs_Click() {
    CommonDialog1.FileName.clear();
    CommonDialog1.Filter = SourceFilter;
    CommonDialog1.Flags =
        platform::cdl::OFNOverwritePrompt | platform::cdl::OFNPathMustExist | platform::cdl::OFNHideReadOnly;
    // A text that has a file opens its Save as in that file's folder, so
    // that the name in the caption, typed there, saves that very file (and
    // not one of the same name where another dialog chose a file last); a
    // new text opens where the user last chose a file.
    const QString ownFolder = QFileInfo(sourceFileName_).absolutePath();
    CommonDialog1.InitDir = !sourceFileName_.isEmpty() && QDir(ownFolder).exists() ? ownFolder : QString();
    const bool chosen = CommonDialog1.ShowSave(this);
    CommonDialog1.InitDir.clear();
    // A cancelled or failed save stops whatever asked for it.
    if (!chosen || !WriteSourceFile(CommonDialog1.FileName)) DialogResponse = DialogResponseText(SaveAnswer::Cancel);
}

void frmAssemblerSource::mnuPrint_Click() {
    PrintReporting(CommonDialog1, Text() + QStringLiteral("\n"), QStringLiteral("forras.pdf"), this);
}

// -------------------------------------------------------------------- edit

void frmAssemblerSource::mnuEdit_Opening() {
    const bool selection = AssemblerText->textCursor().hasSelection();
    mnuCut->setEnabled(selection);
    mnuCopy->setEnabled(selection);
    mnuPaste->setEnabled(!platform::ClipboardText().isEmpty());
    mnuFindNext->setEnabled(!LastFind.isEmpty());
    mnuUndo->setEnabled(AssemblerText->document()->isUndoAvailable());
}

void frmAssemblerSource::mnuUndo_Click() { AssemblerText->undo(); }

// Cut, Copy and Paste go through the text box's own clipboard data, as its
// keys and drag-and-drop do.
void frmAssemblerSource::mnuCut_Click() { AssemblerText->cut(); }

void frmAssemblerSource::mnuCopy_Click() { AssemblerText->copy(); }

void frmAssemblerSource::mnuPaste_Click() {
    // Replaces the selection, or goes in at the caret; the caret then stands
    // right after the pasted text. An empty clipboard changes nothing.
    AssemblerText->paste();
}

void frmAssemblerSource::mnuFind_Click() {
    frmFind::Open(frame_.FindDialog, this, *this, textBox_, frmFind::Arrangement::FindAndReplace);
}

void frmAssemblerSource::mnuFindNext_Click() { OwnerFindNext(*this, textBox_, this); }

void frmAssemblerSource::mnuAssemble_Click() { AssembleInWindow(frame_, assembler_, Text(), sourceFileName_); }

// ------------------------------------------------------------------ unload

bool frmAssemblerSource::QueryUnload() {
    // A close asked while this window's own prompt is open (the program's
    // Exit meanwhile, say) waits for that prompt: the window stays.
    if (prompting_) return false;
    return SavedOrDeclined();
}

void frmAssemblerSource::OnUnload() {
    frame_.AssemblerWindows.Remove(WindowID);
    frmFind::OwnerClosing(*this);
}

}  // namespace tessera
