#include "assembler/ui/limit_dialog.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <iterator>

#include "assembler/assembler.h"
#include "platform/dialog_frame.h"
#include "platform/modal.h"
#include "platform/twips.h"

namespace tessera {

namespace {

constexpr int OKTop = 3705;

// The three paragraphs. "$" in the first is the number of characters a text
// box holds; the third is shown for a listing only and names where it went
// ("z80.lst").
constexpr const char* LimitDialogText1 =
    "Néhány Microsoft vezérlő amit a termék fejlesztéséhez használtunk korlátozza a megjeleníthető a szöveg "
    "méretét. Különösen jellemző ez a jelenség (szövegméret korlát) a forrásállományoknál és a visszafordított "
    "listaállományoknál. Ebben a programban ez a határ $ karakter. Megjegyezzük, hogy a lefordított lista "
    "mindig több szöveget tartalmaz mint az assembler forás, így valószínûleg ez mutatja először a "
    "hibajelenséget.";
constexpr const char* LimitDialogText2 =
    "Abban az esetben, ha nagy az assemler forrás állomány, szükséges több kisebb  állományra bontani. A Tessera "
    "támogatja egyidejűleg több forrásállomány megtekintését, szerkesztését és fordítását is.";
constexpr const char* LimitDialogText3 =
    "A nagy assembler listáknál bár nem jelenik meg a kimeneti állomány a képernyőn, a fordítási művelet teljes "
    "és a Tessera RAM-jába kerül a lefordított állomány. A kimeneti lista egy z80.lst nevű ideiglenes állományba "
    "kerül. Ha be van állítva az XDG_CACHE_HOME környezeti változó értéke, a file a változó által "
    "meghatározott könyvtárba kerül, más esetekben a file a ~/.cache könytárban található.";

// A path that may break after each folder separator, so that a long one
// wraps inside its label.
QString Breakable(const QString& path) {
    QString out = QDir::toNativeSeparators(path);
    out.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return out;
}

}  // namespace

frmLimitDialog::frmLimitDialog(QWidget* parent, const QString& listingFile) : QDialog(parent) {
    platform::KeepFixedDialogFrame(*this);
    using platform::TwipsToPixelsX;
    using platform::TwipsToPixelsY;
    setObjectName(QStringLiteral("frmLimitDialog"));
    setFont(platform::DialogFont());
    setWindowTitle(QStringLiteral("Microsoft Vezérlő Korlátozási Hiba"));

    lblLimitMessage = new QLabel(QStringLiteral("Korlát"), this);
    lblLimitMessage->setObjectName(QStringLiteral("lblLimitMessage"));
    QFont bold = platform::DialogFont();
    bold.setBold(true);
    lblLimitMessage->setFont(bold);
    platform::PlaceTwips(lblLimitMessage, 315, 150, 945, 270);
    platform::WidenToFit(lblLimitMessage);

    // The limit in characters, written as Hungarian writes numbers.
    const QString capacity = QLocale(QLocale::Hungarian, QLocale::Hungary).toString(qint64{TextBoxCapacity});
    const QString first = QString::fromStdString(ReplaceDollar(LimitDialogText1, capacity.toStdString()));
    // Where a listing went; an opened file that did not fit has no such text.
    QString third;
    if (!listingFile.isEmpty())
        third = QString::fromUtf8(LimitDialogText3).replace(QStringLiteral("z80.lst"), Breakable(listingFile));

    // The texts keep their design width and grow downwards when this
    // system's font needs more lines; what follows moves down with them. A
    // text left out gives its place, down to the next control's top, to
    // what follows.
    struct Text {
        QLabel*& label;
        const char* name;
        QString text;
        int left, top, width, height;
    } texts[] = {
        {Label1, "Label1", first, 285, 465, 6285, 1275},
        {Label2, "Label2", QString::fromUtf8(LimitDialogText2), 300, 1845, 6300, 690},
        {Label3, "Label3", third, 300, 2595, 6300, 1020},
    };
    int shift = 0;
    for (size_t i = 0; i < std::size(texts); ++i) {
        Text& x = texts[i];
        x.label = new QLabel(x.text, this);
        x.label->setObjectName(QString::fromLatin1(x.name));
        if (x.text.isEmpty()) {
            x.label->hide();
            const int nextTop = i + 1 < std::size(texts) ? texts[i + 1].top : OKTop;
            shift -= TwipsToPixelsY(nextTop - x.top, this);
            continue;
        }
        x.label->setWordWrap(true);
        x.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const int width = TwipsToPixelsX(x.width, this);
        const int height = std::max(TwipsToPixelsY(x.height, this), x.label->heightForWidth(width));
        x.label->setGeometry(TwipsToPixelsX(x.left, this), TwipsToPixelsY(x.top, this) + shift, width, height);
        shift += height - TwipsToPixelsY(x.height, this);
    }

    OK = new QPushButton(QStringLiteral("&OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    platform::PlaceTwips(OK, 5595, OKTop, 990, 360);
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
