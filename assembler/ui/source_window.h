#pragma once
// frmAssemblerSource: a source window, in which the user edits one Z80
// assembler source and assembles it into memory. Any number can be open;
// each has its own text, file (SourceFileName, with the encoding the file
// came in), change flag (Modified), search memory (LastFind,
// FindIgnoreCase), file dialog and its own assembler, so windows assemble
// their own texts independently.
//
// The frame makes one at each View > "Új &forrás" (mnuNewAssemblerSource_Click),
// gives it its WindowID and keeps it in AssemblerWindows; the window leaves
// that collection when it unloads.
//
// A changed text asks the save prompt (frmAskSave) before it is closed (its
// own Close, its close box, the program's Exit) or replaced by Open:
// "&Igen" saves through Save as, "&Mégsem", a cancelled Save as or a failed
// save keeps the window and its text and stops a pending close or Exit.
// Saving writes the file all or nothing (files/file_access.h).
#include <QString>

#include "assembler/assembler.h"
#include "assembler/source_file.h"
#include "assembler/ui/source_text_box.h"
#include "frame/ui/child_menus.h"
#include "frame/ui/find_dialog.h"
#include "platform/common_dialog.h"
#include "platform/mdi.h"

class QAction;
class QMenu;

namespace tessera {

class MainForm;

class frmAssemblerSource : public platform::ChildWindow, public SharedMenus, public FindOwner {
    Q_OBJECT
public:
    // The load: captions, size, no file, not modified, the assembler ready.
    explicit frmAssemblerSource(MainForm& frame);
    ~frmAssemblerSource() override;

    // The answer of the last save prompt ("Yes", "No", "Cancel"), and
    // "Cancel" after a Save as that was cancelled or failed.
    QString DialogResponse;

    QString SourceFileName() const { return sourceFileName_; }
    bool Modified() const { return modified_; }
    // The encoding the text is written in at the next save.
    SourceEncoding Encoding() const { return encoding_; }
    SourceAssembler& Assembler() { return assembler_; }

    // The whole text, lines ended by LF.
    QString Text() const;

    // Menu commands.
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuSaveAs_Click();
    void mnuPrint_Click();
    void mnuEdit_Opening();
    void mnuUndo_Click();
    void mnuCut_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();
    void mnuFind_Click();
    void mnuFindNext_Click();
    void mnuAssemble_Click();

    SourceTextBox* AssemblerText;
    // Opens in the folder the program's file dialogs share; Save as of a
    // text that has a file opens in that file's folder.
    platform::CommonDialog CommonDialog1;

    QMenu* mnuTools;
    QAction* mnuAssemble;

protected:
    bool QueryUnload() override;
    void OnUnload() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    // The save prompt for a changed text; true when the operation that
    // asked may go on (answered "No", or "Yes" and saved).
    bool SavedOrDeclined();
    // Writes the text to path; on success the window takes path as its
    // file and is no longer modified. A failure is reported and changes
    // nothing.
    bool WriteSourceFile(const QString& path);
    void SetFileName(const QString& path);

    MainForm& frame_;
    SourceAssembler assembler_;
    SourceRichTextBox textBox_;  // the text box as the find dialog sees it
    QString sourceFileName_;
    bool modified_ = false;
    SourceEncoding encoding_ = SourceEncoding::Utf8;
    // The save prompt is open: a close asked meanwhile waits for its answer.
    bool prompting_ = false;
    bool sized_ = false;
};

}  // namespace tessera
