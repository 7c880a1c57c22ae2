#include "frame/ui/about_box.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "frame/localised_texts.h"
#include "frame/ui/main_form.h"
#include "frame/ui/window_registry.h"
#include "platform/twips.h"

namespace tessera {

namespace {

constexpr int DesignWidth = 4635;
constexpr int DesignHeight = 6045;

// Owned by the frame, so that it stays off the taskbar.
WindowRegistration registration{WindowKind::About,
                                [](MainForm& frame) { return new About(AboutTexts::FromLocalisedTexts(), &frame); }};

}  // namespace

AboutTexts AboutTexts::FromLocalisedTexts() {
    return {QString::fromUtf8(LocalisedTexts::SupportText), QString::fromUtf8(LocalisedTexts::LegalWarningText),
            QString::fromUtf8(LocalisedTexts::WarrantyText)};
}

About::About(const AboutTexts& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    using namespace platform;
    setObjectName(QStringLiteral("About"));
    setFont(DialogFont());
    setWindowTitle(QStringLiteral("A Tessera névjegye"));

    // Labels that fit take the size of their one-line text; labels that
    // wrap keep their width and take the height their text needs.
    auto fits = [this](const QString& text, int left, int top) {
        auto* l = new QLabel(text, this);
        PlaceFittedTwips(l, left, top);
        return l;
    };
    auto wraps = [this](const QString& text, int left, int top, int width) {
        auto* l = new QLabel(text, this);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const int w = TwipsToPixelsX(width, this);
        l->setGeometry(TwipsToPixelsX(left, this), TwipsToPixelsY(top, this), w, std::max(l->heightForWidth(w), 0));
        return l;
    };

    Image1 = new QLabel(this);
    PlaceTwips(Image1, 120, 120, 480, 480);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) Image1->setPixmap(icon.pixmap(Image1->size()));

    lblVersion = fits(QStringLiteral("Tessera 1.1c verzió"), 825, 300);
    lblNotice = fits(QString::fromUtf8(AboutNoticeText), 810, 675);
    lblTranslationCredit = fits(QStringLiteral("Magyarítás: ") + QString::fromUtf8(AboutTranslators), 330, 990);
    lblSupport = wraps(texts.SupportText, 330, 1290, 4095);

    QFont bold = DialogFont();
    bold.setBold(true);
    lblHungarian = new QLabel(
        QStringLiteral("A program jelenlegi verziója csak a Windows 95 magyar nyelvű változatával működik helyesen."),
        this);
    lblHungarian->setFont(bold);
    lblHungarian->setWordWrap(true);
    lblHungarian->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWarning = wraps(texts.LegalWarningText, 330, 0, 4125);
    lblWarranty = wraps(texts.WarrantyText, 330, 0, 4215);
    lblTrademark = fits(QStringLiteral("A Z80® a Zilog Inc. bejegyzett védjegye."), 330, 0);

    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    OK->setFocus();
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    // Only OK takes the focus.
    for (QLabel* l : findChildren<QLabel*>()) l->setFocusPolicy(Qt::NoFocus);

    // The Windows-version note: 4020 twips wide, shown.
    const int noteWidth = TwipsToPixelsX(4020, this);
    lblHungarian->setGeometry(TwipsToPixelsX(330, this), 0, noteWidth, lblHungarian->heightForWidth(noteWidth));
    lblHungarian->setVisible(true);

    // Stack the labels below the support text, each below the bottom of the
    // one above.
    auto below = [this](QLabel* label, const QLabel* above, int gap) {
        const Box a = TwipsOf(above);
        label->move(label->x(), TwipsToPixelsY(a.bottom() + gap, this));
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
