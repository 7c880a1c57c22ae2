#include "frame/ui/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "platform/control_table.h"
#include "platform/dialog_frame.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/twips.h"

namespace tessera {

namespace {

void MoveTopTwips(QWidget* w, int top) { w->move(w->x(), platform::TwipsToPixelsY(top, w)); }

constexpr int ReplaceTop = 495;
constexpr int ButtonHeight = 360;

}  // namespace

FindOwner::~FindOwner() { frmFind::OwnerClosing(*this); }

frmFind::frmFind(QWidget* parent, FindOwner& owner) : QDialog(parent), owner_(&owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    platform::KeepFixedDialogFrame(*this);
    setModal(false);

    // Load: the controls with their captions, and the owner's last search.
    setWindowTitle("Keresés");
    using namespace platform::controls;
    // clang-format off
    platform::BuildControls(this, {
        {Label, &Label1, "Label1", "Keres:", {60, 135}},
        {TextBox, &FindWhat, "FindWhat", "", {1110, 90, 2745, 300}},
        {Button, &Find, "Find", "&Keresés", {3990, 90, 1170, ButtonHeight}, Disabled},
        {Button, &FindNext, "FindNext", QStringLiteral("Kö&vetkező"),
         {5220, 90, 1170, ButtonHeight}, DefaultButton | Disabled},
        {Label, &Label2, "Label2", "Cserél:", {60, 555}, Disabled},
        {TextBox, &ReplaceWith, "ReplaceWith", "", {1110, 525, 2745, 300}, Disabled},
        {Button, &Replace, "Replace", "&Cserél", {3990, ReplaceTop, 1170, ButtonHeight}, Disabled},
        {Button, &ReplaceAll, "ReplaceAll", "Mi&ndet cserél", {5220, ReplaceTop, 1170, ButtonHeight}, Disabled},
        {Button, &Cancel, "Cancel", "&Mégsem", {5220, 900, 1170, ButtonHeight}},
        {CheckBox, &IgnoreCase, "IgnoreCase", "kicsi/&NAGY", {60, 975, 1215, 210}, Checked | BoxRight},
    });
    // clang-format on
    Label1->setBuddy(FindWhat);
    Label2->setBuddy(ReplaceWith);

    connect(FindWhat, &QLineEdit::textChanged, this, [this] { FindWhatChanged(); });
    connect(Find, &QPushButton::clicked, this, [this] { FindClicked(); });
    connect(FindNext, &QPushButton::clicked, this, [this] { FindNextClicked(); });
    connect(Replace, &QPushButton::clicked, this, [this] { ReplaceClicked(); });
    connect(ReplaceAll, &QPushButton::clicked, this, [this] { ReplaceAllClicked(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
    FindWhat->installEventFilter(this);
    ReplaceWith->installEventFilter(this);

    if (!owner.LastFind.isEmpty()) {
        FindWhat->setText(owner.LastFind);
        IgnoreCase->setChecked(owner.FindIgnoreCase != 0);
    }
    // "Mi&ndet cserél" may need more room in this system's font than the
    // design gave it: the right-hand column of buttons widens together,
    // and the dialog with it.
    platform::WidenToFit(ReplaceAll);
    for (QPushButton* b : {FindNext, Cancel}) b->resize(ReplaceAll->width(), b->height());
    setFixedWidth(std::max(platform::TwipsToPixelsX(6465, this),
                           ReplaceAll->geometry().right() + 1 + platform::TwipsToPixelsX(75, this)));
}

// The slot, a QPointer, empties itself when the dialog is deleted.
frmFind::~frmFind() = default;

void frmFind::LeaveSlot() {
    if (slot_ && *slot_ == this) *slot_ = nullptr;
}

frmFind* frmFind::Open(FindDialogSlot& slot, QWidget* ownerWindow, FindOwner& owner, platform::RichTextBox& text,
                       Arrangement arrangement) {
    frmFind* dialog = slot.data();
    if (!dialog) {
        // A child window of the frame: it stays beside the frame and goes
        // with it.
        QWidget* frame = ownerWindow ? ownerWindow->window() : nullptr;
        dialog = new frmFind(frame, owner);
        slot = dialog;
    }
    dialog->slot_ = &slot;
    dialog->owner_ = &owner;
    owner.findDialog_ = dialog;
    dialog->text_ = &text;
    dialog->textWidget_ = text.Widget();
    dialog->Arrange(arrangement);
    dialog->IgnoreCase->setChecked(true);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void frmFind::OwnerClosing(FindOwner& owner) {
    frmFind* dialog = owner.findDialog_.data();
    if (!dialog || dialog->owner_ != &owner) return;
    dialog->owner_ = nullptr;
    dialog->text_ = nullptr;
    dialog->textWidget_ = nullptr;
    dialog->LeaveSlot();
    dialog->close();
}

platform::RichTextBox* frmFind::frmText() const { return textWidget_ ? text_ : nullptr; }

void frmFind::Arrange(Arrangement arrangement) {
    const bool replace = arrangement == Arrangement::FindAndReplace;
    for (QWidget* w : {static_cast<QWidget*>(Replace), static_cast<QWidget*>(ReplaceAll),
                       static_cast<QWidget*>(ReplaceWith), static_cast<QWidget*>(Label2)})
        w->setVisible(replace);
    const int cancelTop = replace ? ReplaceTop + ButtonHeight + 50 : ReplaceTop;
    MoveTopTwips(Cancel, cancelTop);
    MoveTopTwips(IgnoreCase, cancelTop + 60);
    // The client area ends 50 twips below Cancel.
    setFixedHeight(platform::TwipsToPixelsY(cancelTop + ButtonHeight + 50, this));
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == FindWhat || watched == ReplaceWith))
        static_cast<QLineEdit*>(watched)->selectAll();
    return QDialog::eventFilter(watched, event);
}

void frmFind::FindWhatChanged() {
    const bool any = !FindWhat->text().isEmpty();
    Find->setEnabled(any);
    FindNext->setEnabled(any);
    Replace->setEnabled(any);
}

Qt::CaseSensitivity frmFind::CaseRule() const {
    return IgnoreCase->isChecked() ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

bool frmFind::TargetGone() {
    if (frmText() && owner_) return false;
    // The owner went away without telling (its text box was deleted):
    // the dialog has nothing left to search and closes.
    owner_ = nullptr;
    text_ = nullptr;
    LeaveSlot();
    close();
    return true;
}

int frmFind::Search(int start) {
    platform::RichTextBox* text = frmText();
    const int hit = text->Find(FindWhat->text(), start, CaseRule() == Qt::CaseSensitive);
    if (hit >= 0) {
        owner_->FindIgnoreCase = IgnoreCase->isChecked() ? 1 : 0;
        owner_->LastFind = FindWhat->text();
    } else if (!replaceAllRunning_) {
        ShowFindNotFound(this);
    }
    return hit;
}

void frmFind::FindClicked() {
    if (TargetGone() || FindWhat->text().isEmpty()) return;
    Cancel->setText("&Bezár");
    FindNext->setFocus();
    // From the first character itself, so a match there is found; a miss
    // leaves the selection where it was.
    Search(0);
}

void frmFind::FindNextClicked() {
    if (TargetGone() || FindWhat->text().isEmpty()) return;
    Cancel->setText("&Bezár");
    Search(frmText()->SelStart() + 1);
}

void frmFind::ReplaceClicked() {
    if (TargetGone()) return;
    if (!replaceMode_) {
        ReplaceAll->setEnabled(true);
        ReplaceWith->setEnabled(true);
        Label2->setEnabled(true);
        replaceMode_ = true;
        setWindowTitle("Cserél");
        ReplaceWith->setFocus();
        return;
    }
    if (FindWhat->text().isEmpty()) return;
    platform::RichTextBox* text = frmText();
    if (text->SelLength() > 0 && text->SelText().compare(FindWhat->text(), CaseRule()) == 0) {
        text->SetSelText(ReplaceWith->text());
        // Search on from right after the inserted text, so that an
        // occurrence that follows it directly is not skipped.
        Cancel->setText("&Bezár");
        Search(text->SelStart());
        return;
    }
    FindNextClicked();
}

void frmFind::ReplaceAllClicked() {
    if (TargetGone() || FindWhat->text().isEmpty() || !replaceMode_) return;
    platform::RichTextBox* text = frmText();
    Cancel->setText("&Bezár");
    text->SetSelStart(0);
    replaceAllRunning_ = true;
    // Every occurrence from the first character on is replaced once; the
    // search goes on after each inserted text, so the loop ends also when
    // the replacement is empty or contains the search text.
    int position = 0;
    for (;;) {
        const int hit = Search(position);
        if (hit < 0) break;
        text->SetSelText(ReplaceWith->text());
        position = hit + static_cast<int>(ReplaceWith->text().size());
    }
    replaceAllRunning_ = false;
}

void frmFind::CancelClicked() { close(); }

void frmFind::reject() { close(); }

void frmFind::closeEvent(QCloseEvent* e) {
    // Unloading: the owners keep their LastFind and FindIgnoreCase.
    LeaveSlot();
    owner_ = nullptr;
    text_ = nullptr;
    textWidget_ = nullptr;
    e->accept();
}

int OwnerFindNext(FindOwner& owner, platform::RichTextBox& text, QWidget* parent) {
    if (owner.LastFind.isEmpty()) return -1;
    const int hit = text.Find(owner.LastFind, text.SelStart() + 2, owner.FindIgnoreCase == 0);
    if (hit < 0) ShowFindNotFound(parent);
    return hit;
}

frmFindNotFound::frmFindNotFound(QWidget* parent) : QDialog(parent) {
    platform::KeepFixedDialogFrame(*this);
    setWindowTitle("Keresés");
    QLabel* icon = nullptr;
    using namespace platform::controls;
    // clang-format off
    platform::BuildControls(this, {
        {Label, &icon, "Image1", "", {180, 120, 480, 480}},
        {Label, &Label1, "Label1", "Nincs találat !", {765, 240}},
        {Button, &OK, "OK", "&OK", {210, 720, 675, ButtonHeight}, DefaultButton},
    });
    // clang-format on
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(icon->size()));
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    // The client area ends a little below the OK button.
    setFixedSize(platform::TwipsToPixelsX(2565, this), platform::TwipsToPixelsY(720 + ButtonHeight + 75, this));
    // Load: the beep, and the box centred on the screen.
    platform::MessageBeep();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

void ShowFindNotFound(QWidget* parent) {
    frmFindNotFound box(parent);
    platform::ShowModal(box);
}

}  // namespace tessera
