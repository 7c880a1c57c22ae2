#include "frame/ui/about_box.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "frame/ui/main_form.h"
#include "frame/ui/shared_captions.h"
#include "frame/ui/window_registry.h"
#include "platform/control_table.h"
#include "platform/dialog_frame.h"
#include "platform/twips.h"

namespace tessera {

namespace {

constexpr int DesignWidth = 4635;
constexpr int DesignHeight = 6045;

// The address is a neutral placeholder: the program names no real support
// site.
constexpr const char* AboutSupportText =
    "Támogatást és programfrissítési információkat a következő WWW címen talál: "
    "http://support.example.invalid/tessera";

// Owned by the frame, so that it stays off the taskbar.
WindowRegistration registration{WindowKind::About,
                                [](MainForm& frame) { return new About(AboutTexts::Shown(), &frame); }};

}  // namespace

AboutTexts AboutTexts::Shown() { return {QString::fromUtf8(AboutSupportText), QString(), QString()}; }

About::About(const AboutTexts& texts, QWidget* parent) : QDialog(parent) {
    platform::KeepFixedDialogFrame(*this);
    using namespace platform;
    setObjectName(QStringLiteral("About"));
    setFont(DialogFont());
    setWindowTitle(QString::fromUtf8(LocalisedTexts::AboutBoxCaption));

    // The labels that are stacked at load stand at the top until then.
    using namespace platform::controls;
    // clang-format off
    platform::BuildControls(this, {
        {Label, &Image1, "Image1", "", {120, 120, 480, 480}},
        {Label, &lblVersion, "lblVersion", "Tessera 1.1c verzió", {825, 300}},
        {Label, &lblNotice, "lblNotice", QString::fromUtf8(AboutNoticeText), {810, 675}},
        {Label, &lblTranslationCredit, "lblTranslationCredit",
         "Magyarítás: " + QString::fromUtf8(AboutTranslators), {330, 990}},
        {Label, &lblSupport, "lblSupport", texts.SupportText, {330, 1290, 4095}, Wraps},
        {Label, &lblHungarian, "lblHungarian",
         "A program jelenlegi verziója csak a Windows 95 magyar nyelvű változatával működik helyesen.",
         {330, 0, 4020}, Wraps | Bold},
        {Label, &lblWarning, "lblWarning", texts.LegalWarningText, {330, 0, 4125}, Wraps},
        {Label, &lblWarranty, "lblWarranty", texts.WarrantyText, {330, 0, 4215}, Wraps},
        {Label, &lblTrademark, "lblTrademark", "A Z80® a Zilog Inc. bejegyzett védjegye.", {330, 0}},
        {Button, &OK, "OK", "&OK", {3540, 0, 990, 360}, DefaultButton},
    });
    // clang-format on
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) Image1->setPixmap(icon.pixmap(Image1->size()));
    OK->setFocus();
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    // Only OK takes the focus.
    for (QLabel* l : findChildren<QLabel*>()) l->setFocusPolicy(Qt::NoFocus);

    // Stack the labels below the support text, each below the bottom of the
    // one above.
    auto below = [this](QLabel* label, const QLabel* above, int gap) {
        const Box a = TwipsOf(above);
        label->move(label->x(), TwipsToPixelsY(a.Bottom() + gap, this));
    };
    below(lblHungarian, lblSupport, 150);
    below(lblWarning, lblHungarian, 150);
    below(lblWarranty, lblWarning, 150);
    below(lblTrademark, lblWarranty, 450);

    // OK beside the trademark line, and the window ends 600 twips below it.
    // The one-line texts may come out wider in this system's fonts than the
    // design allowed for: OK then stays right of the trademark line and the
    // window takes the width that shows every line whole.
    const Box trademark = TwipsOf(lblTrademark);
    const int okTop = trademark.top - trademark.height / 2;
    const int okLeft = std::max(3540, trademark.left + trademark.width + 120);
    PlaceTwips(OK, okLeft, okTop, 990, 360);
    int windowWidth = std::max(DesignWidth, okLeft + 990 + 225);
    for (const QLabel* l : {lblVersion, lblNotice, lblTranslationCredit})
        windowWidth = std::max(windowWidth, TwipsOf(l).left + TwipsOf(l).width + 225);

    // Centred with the design height; the top stays when the height changes.
    windowTop_ = (ScreenHeightTwips(this) - DesignHeight) / 2;
    const int left = (ScreenWidthTwips(this) - windowWidth) / 2;
    move(TwipsToPixelsX(left, this), TwipsToPixelsY(windowTop_, this));
    windowHeight_ = okTop + 360 + 600;
    // The outer size holds the caption and borders: what the system adds
    // around the inner area comes off the inner height.
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    setFixedSize(std::max(TwipsToPixelsX(windowWidth, this) - frameWidth, 1),
                 std::max(TwipsToPixelsY(windowHeight_, this) - frameHeight, 1));
}

About::Box About::TwipsOf(const QWidget* w) const {
    using namespace platform;
    return {PixelsToTwipsX(w->x(), this), PixelsToTwipsY(w->y(), this), PixelsToTwipsX(w->width(), this),
            PixelsToTwipsY(w->height(), this)};
}

}  // namespace tessera
