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
#include "platform/control_table.h"
#include "platform/dialog_frame.h"
#include "platform/modal.h"
#include "platform/twips.h"

namespace tessera {

namespace {

// The design places of the three texts and the OK button below them.
constexpr platform::TwipsPlace Text1Place{285, 465, 6285, 1275};
constexpr platform::TwipsPlace Text2Place{300, 1845, 6300, 690};
constexpr platform::TwipsPlace Text3Place{300, 2595, 6300, 1020};
constexpr platform::TwipsPlace OKPlace{5595, 3705, 990, 360};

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
    setObjectName(QStringLiteral("frmLimitDialog"));
    setFont(platform::DialogFont());
    setWindowTitle(QStringLiteral("Microsoft Vezérlő Korlátozási Hiba"));
    BuildForm(listingFile);
    GrowTextsDownwards();
    CentreOnScreen();
    OK->setFocus();
}

void frmLimitDialog::BuildForm(const QString& listingFile) {
    // The limit in characters, written as Hungarian writes numbers.
    const QString capacity = QLocale(QLocale::Hungarian, QLocale::Hungary).toString(qint64{TextBoxCapacity});
    const QString first = QString::fromStdString(ReplaceDollar(LimitDialogText1, capacity.toStdString()));
    // Where a listing went; an opened file that did not fit has no such text.
    QString third;
    if (!listingFile.isEmpty())
        third = QString::fromUtf8(LimitDialogText3).replace(QStringLiteral("z80.lst"), Breakable(listingFile));

    using namespace platform::controls;
    // clang-format off
    platform::BuildControls(this, {
        {Label, &lblLimitMessage, "lblLimitMessage", "Korlát", {315, 150, 945, 270}, Bold},
        {Label, &Label1, "Label1", first, Text1Place, Wraps},
        {Label, &Label2, "Label2", QString::fromUtf8(LimitDialogText2), Text2Place, Wraps},
        {Label, &Label3, "Label3", third, Text3Place, Wraps | (third.isEmpty() ? Hidden : NoFlags)},
        {Button, &OK, "OK", "&OK", OKPlace, DefaultButton},
    });
    // clang-format on
    platform::WidenToFit(lblLimitMessage);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmLimitDialog::GrowTextsDownwards() {
    using platform::TwipsToPixelsX;
    using platform::TwipsToPixelsY;
    // The texts keep their design width and grow downwards when this
    // system's font needs more lines; what follows moves down with them. A
    // text left out gives its place, down to the next control's top, to
    // what follows.
    const struct {
        QLabel* label;
        platform::TwipsPlace place;
    } texts[] = {{Label1, Text1Place}, {Label2, Text2Place}, {Label3, Text3Place}};
    int shift = 0;
    for (size_t i = 0; i < std::size(texts); ++i) {
        const auto& [label, at] = texts[i];
        if (label->text().isEmpty()) {
            const int nextTop = i + 1 < std::size(texts) ? texts[i + 1].place.top : OKPlace.top;
            shift -= TwipsToPixelsY(nextTop - at.top, this);
            continue;
        }
        const int width = TwipsToPixelsX(at.width, this);
        const int height = std::max(TwipsToPixelsY(at.height, this), label->heightForWidth(width));
        label->setGeometry(TwipsToPixelsX(at.left, this), TwipsToPixelsY(at.top, this) + shift, width, height);
        shift += height - TwipsToPixelsY(at.height, this);
    }
    OK->move(OK->x(), OK->y() + shift);
    setFixedSize(TwipsToPixelsX(6765, this), OK->geometry().bottom() + 1 + TwipsToPixelsY(150, this));
}

void frmLimitDialog::CentreOnScreen() {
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
