/*
 * Converts between twips and pixels and uses the result to measure text and lay out widgets. Every
 * conversion takes its DPI from the screen that ScreenOf finds, or 96 when there is none, and
 * rounds once at its end. Text is measured in fractional pixels until then, so that rounding
 * errors don't add up over lines.
 */
#include "platform/twips.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <cmath>

namespace tessera::platform {

QScreen* ScreenOf(const QWidget* w) {
    if (w && w->screen()) return w->screen();
    return QGuiApplication::primaryScreen();
}

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

QStringList Lines(const QString& text) {
    // CR LF has to be the first alternative, or the pair would count as two line ends. Splitting
    // keeps empty parts: an empty text is one line, and "a\n" is two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

}  // namespace

double LogicalDpiX(const QWidget* w) {
    QScreen* s = ScreenOf(w);
    return s ? s->logicalDotsPerInchX() : 96.0;
}

double LogicalDpiY(const QWidget* w) {
    QScreen* s = ScreenOf(w);
    return s ? s->logicalDotsPerInchY() : 96.0;
}

int TwipsToPixelsX(double twips, const QWidget* w) { return Round(twips * LogicalDpiX(w) / TwipsPerInch); }
int TwipsToPixelsY(double twips, const QWidget* w) { return Round(twips * LogicalDpiY(w) / TwipsPerInch); }
// Going to pixels and back need not return the same number: at 96 DPI, 100 twips round to 7
// pixels, which are 105 twips.
int PixelsToTwipsX(double pixels, const QWidget* w) { return Round(pixels * TwipsPerInch / LogicalDpiX(w)); }
int PixelsToTwipsY(double pixels, const QWidget* w) { return Round(pixels * TwipsPerInch / LogicalDpiY(w)); }

int TextWidthTwips(const QFont& font, const QString& text, const QWidget* w) {
    // The cast is needed because QFontMetricsF takes a non-const device; w itself is not changed.
    const QFontMetricsF fm(font, const_cast<QWidget*>(w));
    double widest = 0;
    for (const QString& line : Lines(text)) widest = std::max(widest, fm.horizontalAdvance(line));
    return Round(widest * TwipsPerInch / LogicalDpiX(w));
}

int TextHeightTwips(const QFont& font, const QString& text, const QWidget* w) {
    const QFontMetricsF fm(font, const_cast<QWidget*>(w));
    const auto lines = static_cast<double>(Lines(text).size());
    return Round(fm.lineSpacing() * lines * TwipsPerInch / LogicalDpiY(w));
}

int ScreenWidthTwips(const QWidget* w) {
    QScreen* s = ScreenOf(w);
    return s ? PixelsToTwipsX(s->geometry().width(), w) : 0;
}

int ScreenHeightTwips(const QWidget* w) {
    QScreen* s = ScreenOf(w);
    return s ? PixelsToTwipsY(s->geometry().height(), w) : 0;
}

void PlaceTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(TwipsToPixelsX(left, w), TwipsToPixelsY(top, w), TwipsToPixelsX(width, w),
                   TwipsToPixelsY(height, w));
}

void PlaceFittedTwips(QWidget* w, int left, int top) {
    w->adjustSize();
    w->move(TwipsToPixelsX(left, w), TwipsToPixelsY(top, w));
}

void KeepLeftOf(QWidget* label, const QWidget* next) {
    constexpr int kGap = 2;  // pixels
    const int room = next->x() - kGap;
    // right() is the label's last pixel, x + width - 1. With next at 100, room is 98: a label at
    // 50 and 60 wide ends at 109, so it moves to 38 and ends at 97. It never goes left of 0.
    if (label->geometry().right() >= room) label->move(std::max(room - label->width(), 0), label->y());
}

void WidenToFit(QWidget* w) {
    const int needed = w->sizeHint().width();
    if (w->width() < needed) w->resize(needed, w->height());
}

QFont DialogFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont CourierFont(double points) {
    QFont font(QStringLiteral("Courier"));
    font.setPointSizeF(points);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace tessera::platform
