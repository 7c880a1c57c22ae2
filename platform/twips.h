#pragma once
// Twips: the unit in which windows of this system give positions, sizes and
// text metrics. 1440 twips make one logical inch, so a twip's size in pixels
// follows the screen's logical DPI (96 DPI: 15 twips a pixel).
//
// How windows use it: a window that places a control at (825, 300) twips
// writes
//     label->move(platform::TwipsToPixelsX(825, this), platform::TwipsToPixelsY(300, this));
// and a window that sizes itself from a text, such as 85 times the width of
// "X" in its font, writes
//     platform::TextWidthTwips(font(), "X", this) * 85.
// The widget argument picks the screen whose DPI counts; without one the
// primary screen's is used.
#include <QFont>
#include <QString>

class QScreen;
class QWidget;

namespace tessera::platform {

inline constexpr int TwipsPerInch = 1440;

// The screen w shows on; the primary screen without w or before it is shown.
QScreen* ScreenOf(const QWidget* w);

// Logical dots per inch, horizontally and vertically, of w's screen.
double LogicalDpiX(const QWidget* w = nullptr);
double LogicalDpiY(const QWidget* w = nullptr);

// Conversions, rounded to the nearest whole unit.
int TwipsToPixelsX(double twips, const QWidget* w = nullptr);
int TwipsToPixelsY(double twips, const QWidget* w = nullptr);
int PixelsToTwipsX(double pixels, const QWidget* w = nullptr);
int PixelsToTwipsY(double pixels, const QWidget* w = nullptr);

// Width of text drawn in font: the widest of its lines (lines end at LF,
// CR LF or CR), in twips.
int TextWidthTwips(const QFont& font, const QString& text, const QWidget* w = nullptr);
// Height of text drawn in font: the font's line height times its number of
// lines, one line for an empty text, in twips.
int TextHeightTwips(const QFont& font, const QString& text, const QWidget* w = nullptr);

// The whole screen's size in twips (w's screen, or the primary one).
int ScreenWidthTwips(const QWidget* w = nullptr);
int ScreenHeightTwips(const QWidget* w = nullptr);

// Control layout in twips, as the windows give it: PlaceTwips puts w at
// (left, top) with size (width, height); PlaceFittedTwips sizes w to its
// content first and then moves it to (left, top).
void PlaceTwips(QWidget* w, int left, int top, int width, int height);
void PlaceFittedTwips(QWidget* w, int left, int top);
// Moves a caption label left where its text would reach the control that
// follows it (with a small gap), so that this system's fonts, wider than the
// old ones, never run it under that control.
void KeepLeftOf(QWidget* label, const QWidget* next);
// Widens w to the width its caption needs, when it is narrower.
void WidenToFit(QWidget* w);

// The dialogs' font: MS Sans Serif 8.25 pt, or the system's nearest sans
// serif where it is not installed.
QFont DialogFont();
// The fixed-pitch font of the source, listing and memory texts, whose
// columns must line up: Courier, or the system's nearest fixed-pitch font.
QFont CourierFont(double points);

}  // namespace tessera::platform
