#include "frame/ui/save_prompt.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include "platform/control_table.h"
#include "platform/dialog_frame.h"
#include "platform/modal.h"
#include "platform/twips.h"

namespace tessera {

QString DialogResponseText(SaveAnswer answer) {
    switch (answer) {
    case SaveAnswer::Yes: return QStringLiteral("Yes");
    case SaveAnswer::No: return QStringLiteral("No");
    case SaveAnswer::Cancel: break;
    }
    return QStringLiteral("Cancel");
}

frmAskSave::frmAskSave(QWidget* parent) : QDialog(parent) {
    platform::KeepFixedDialogFrame(*this);
    setObjectName(QStringLiteral("frmAskSave"));
    setFont(platform::DialogFont());
    setWindowTitle(QStringLiteral("Az állomány megváltozott !"));

    using namespace platform::controls;
    // clang-format off
    platform::BuildControls(this, {
        {Label, &Image1, "Image1", "", {180, 105, 480, 480}},
        {Label, &Label1, "Label1", "Az állomány megváltozott ! Elmentsem ?", {765, 225}},
        {Button, &Yes, "Yes", "&Igen", {210, 705, 810, 360}, DefaultButton},
        {Button, &No, "No", "&Nem", {1095, 705, 795, 360}},
        {Button, &Cancel, "Cancel", "&Mégsem", {1980, 705, 810, 360}},
    });
    // clang-format on
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(Image1->size()));
    connect(Yes, &QPushButton::clicked, this, [this] { Answered(SaveAnswer::Yes); });
    connect(No, &QPushButton::clicked, this, [this] { Answered(SaveAnswer::No); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Answered(SaveAnswer::Cancel); });
    // Escape and the close box reject the dialog: the answer stays Cancel.

    // As wide as the label's right edge plus 300 twips, and never narrower
    // than the row of buttons.
    const int width = std::max(platform::PixelsToTwipsX(Label1->geometry().right() + 1, this) + 300, 1980 + 810 + 210);
    setFixedSize(platform::TwipsToPixelsX(width, this), platform::TwipsToPixelsY(705 + 360 + 135, this));
    Yes->setFocus();
}

void frmAskSave::showEvent(QShowEvent* e) {
    // In the middle of the frame.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect frame = owner->frameGeometry();
        move(frame.x() + (frame.width() - frameGeometry().width()) / 2,
             frame.y() + (frame.height() - frameGeometry().height()) / 2);
    }
    QDialog::showEvent(e);
}

void frmAskSave::Answered(SaveAnswer answer) {
    answer_ = answer;
    if (answer == SaveAnswer::Cancel)
        reject();
    else
        accept();
}

SaveAnswer AskSave(QWidget* owner, QString& dialogResponse) {
    QPointer<QWidget> asking(owner);
    // Made on the heap: should the owner go while the prompt is open, the
    // prompt goes with it, and the guards below see that.
    QPointer<frmAskSave> prompt(new frmAskSave(owner));
    platform::ShowModal(*prompt);
    const SaveAnswer answer = prompt ? prompt->Answer() : SaveAnswer::Cancel;
    delete prompt.data();
    if (asking) dialogResponse = DialogResponseText(answer);
    return answer;
}

}  // namespace tessera
