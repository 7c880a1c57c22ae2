#include "assembler/ui/limit_dialog.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "frame/localised_texts.h"
#include "platform/modal.h"
#include "platform/twips.h"

namespace tessera {

namespace {

QString Localised(const std::string& text) { return QString::fromStdString(text); }

// A path that may break after each folder separator, so that a long one
// wraps inside its label.
QString Breakable(const QString& path) {
    QString out = QDir::toNativeSeparators(path);
    out.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return out;
}

}  // namespace

frmLimitDialog::frmLimitDialog(QWidget* parent, const QString& listingFile)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    using platform::TwipsToPixelsX;
    using platform::TwipsToPixelsY;
    setObjectName(QStringLiteral("frmLimitDialog"));
    setFont(platform::DialogFont());
    const LocalisedTextTable& t = LocalisedTexts();
    setWindowTitle(Localised(t.LimitErrorCaption));

    lblLimitMessage = new QLabel(QStringLiteral("Korlát"), this);
    lblLimitMessage->setObjectName(QStringLiteral("lblLimitMessage"));
    QFont bold = platform::DialogFont();
    bold.setBold(true);
    lblLimitMessage->setFont(bold);
    platform::PlaceTwips(lblLimitMessage, 315, 150, 945, 270);
    platform::WidenToFit(lblLimitMessage);

    QString third = Localised(t.LimitDialogText3);
    if (!listingFile.isEmpty()) third.replace(QStringLiteral("z80.lst"), Breakable(listingFile));

    // The texts keep their design width and grow downwards when this
    // system's font needs more lines; what follows moves down with them.
    struct Text {
        QLabel*& label;
        const char* name;
        QString text;
        int left, top, width, height;
    } texts[] = {
        {Label1, "Label1", Localised(t.LimitDialogText1), 285, 465, 6285, 1275},
        {Label2, "Label2", Localised(t.LimitDialogText2), 300, 1845, 6300, 690},
        {Label3, "Label3", third, 300, 2595, 6300, 1020},
    };
    int shift = 0;
    for (Text& x : texts) {
        x.label = new QLabel(x.text, this);
        x.label->setObjectName(QString::fromLatin1(x.name));
        x.label->setWordWrap(true);
        x.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const int width = TwipsToPixelsX(x.width, this);
        const int height = std::max(TwipsToPixelsY(x.height, this), x.label->heightForWidth(width));
        x.label->setGeometry(TwipsToPixelsX(x.left, this), TwipsToPixelsY(x.top, this) + shift, width, height);
        shift += height - TwipsToPixelsY(x.height, this);
    }

    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    platform::PlaceTwips(OK, 5595, 3705, 990, 360);
    OK->move(OK->x(), OK->y() + shift);
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(TwipsToPixelsX(6765, this), OK->geometry().bottom() + 1 + TwipsToPixelsY(150, this));
    OK->setFocus();

    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void ShowLimitDialog(QWidget* parent, const QString& listingFile) {
    frmLimitDialog dialog(parent, listingFile);
    platform::ShowModal(dialog);
}

}  // namespace tessera
