#pragma once
// The find and replace dialog frmFind, one modeless window shared by every
// window that shows a searchable text (source windows, the listing window,
// the disassembler window), and the "Nincs találat !" box frmFindNotFound.
//
// The window that opens the dialog (its owner) hands over its text box and
// itself; the dialog searches that text box and, after every hit, writes the
// search text and its case rule into the owner's LastFind and
// FindIgnoreCase, so that the owner's own Find next (F3) can repeat the
// search after the dialog has closed.
//
// The program has one such dialog at a time; the frame keeps it
// (MainForm::FindDialog) and every owner opens it through that slot.
//
// How windows use it:
//     class MyWindow : public platform::ChildWindow, public FindOwner { ... };
//     // Edit > Find:
//     frmFind::Open(frame_.FindDialog, this, *this, *listing, frmFind::Arrangement::FindOnly);
//     // Edit > Find next (F3):
//     OwnerFindNext(*this, *listing, this);
//     // unload (OnUnload): the dialog never outlives its owner
//     frmFind::OwnerClosing(*this);
// A FindOwner that is destroyed while the dialog works for it closes the
// dialog too, so the dialog never holds a dangling owner or text box.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "frame/ui/find_dialog_slot.h"
#include "platform/rich_text_box.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessera {

// The public members of every window that the find dialog searches.
class FindOwner {
public:
    FindOwner() = default;
    FindOwner(const FindOwner&) = delete;
    FindOwner& operator=(const FindOwner&) = delete;
    virtual ~FindOwner();

    // The text of the last successful search in this owner ("" at first)
    // and its case rule: 1 when it ignored case, 0 when it matched case.
    QString LastFind;
    int16_t FindIgnoreCase = 0;

private:
    friend class frmFind;
    // The dialog this owner opened last, so that its unload can close it.
    QPointer<frmFind> findDialog_;
};

class frmFind : public QDialog {
    Q_OBJECT
public:
    enum class Arrangement { FindOnly, FindAndReplace };

    // Hands the dialog owner's text box (loading the dialog first when it is
    // not loaded), arranges it, ticks IgnoreCase and shows it modeless.
    // ownerWindow is the owner's window (it parents the dialog to the frame).
    static frmFind* Open(FindDialogSlot& slot, QWidget* ownerWindow, FindOwner& owner, platform::RichTextBox& text,
                         Arrangement arrangement);
    // The owner is unloading: a dialog that works for it closes.
    static void OwnerClosing(FindOwner& owner);

    platform::RichTextBox* frmText() const;
    FindOwner* frmForm() const { return textWidget_ ? owner_ : nullptr; }
    // Replace mode: after the first press of Replace, until the dialog unloads.
    bool ReplaceMode() const { return replaceMode_; }
    bool ReplaceAllRunning() const { return replaceAllRunning_; }

    // Controls, named as in the window's design.
    QLabel* Label1;
    QLineEdit* FindWhat;
    QPushButton* Find;
    QPushButton* FindNext;
    QLabel* Label2;
    QLineEdit* ReplaceWith;
    QPushButton* Replace;
    QPushButton* ReplaceAll;
    QPushButton* Cancel;
    QCheckBox* IgnoreCase;

    // Escape: as Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

    ~frmFind() override;

private:
    explicit frmFind(QWidget* parent, FindOwner& owner);

    void Arrange(Arrangement arrangement);
    void FindWhatChanged();
    void FindClicked();
    void FindNextClicked();
    void ReplaceClicked();
    void ReplaceAllClicked();
    void CancelClicked();
    // Searches frmText for the Find what text from position start; on a hit
    // the owner learns the search; a miss shows frmFindNotFound unless
    // Replace all runs. Returns the hit's position or -1.
    int Search(int start);
    bool TargetGone();
    Qt::CaseSensitivity CaseRule() const;

    // Empties the program's slot when it still holds this dialog.
    void LeaveSlot();

    FindDialogSlot* slot_ = nullptr;
    FindOwner* owner_ = nullptr;
    platform::RichTextBox* text_ = nullptr;
    QPointer<QWidget> textWidget_;
    bool replaceMode_ = false;
    bool replaceAllRunning_ = false;
};

// The owners' Find next (F3): searches text for owner.LastFind from two
// characters after the selection's start to the end, matching case when
// FindIgnoreCase is 0; a hit is selected, a miss shows frmFindNotFound and
// changes nothing. Nothing happens while LastFind is empty. Returns the
// hit's position or -1.
int OwnerFindNext(FindOwner& owner, platform::RichTextBox& text, QWidget* parent);

// The modal box "Nincs találat !" with its OK button; it beeps and centres
// itself on the screen when it loads.
class frmFindNotFound : public QDialog {
    Q_OBJECT
public:
    explicit frmFindNotFound(QWidget* parent = nullptr);
    QLabel* Label1;
    QPushButton* OK;
};

// Shows frmFindNotFound and waits until it is closed.
void ShowFindNotFound(QWidget* parent);

}  // namespace tessera
