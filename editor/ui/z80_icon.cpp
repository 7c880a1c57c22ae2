#include "editor/ui/z80_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace editor_ui {

namespace {

// The icon at size by size pixels, drawn on a 64 by 64 grid: a black page
// with yellow lines of text (the edit control's colours) and a green
// "Z80" tag in its corner.
QPixmap draw_icon(int size) {
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.scale(size / 64.0, size / 64.0);
    g.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
    g.setBrush(Qt::black);
    g.drawRoundedRect(QRectF(8, 4, 48, 56), 4, 4);
    g.setPen(QPen(QColor(255, 255, 0), 4, Qt::SolidLine, Qt::RoundCap));
    const int widths[] = {30, 22, 34, 18};
    for (int k = 0; k < 4; ++k) g.drawLine(16, 14 + k * 9, 16 + widths[k], 14 + k * 9);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0, 200, 0));
    g.drawRect(QRectF(24, 46, 30, 12));
    g.setPen(QPen(Qt::black, 2.5));
    g.setBrush(Qt::NoBrush);
    QPainterPath z;  // a small "Z" on the tag
    z.moveTo(29, 49);
    z.lineTo(37, 49);
    z.lineTo(29, 55);
    z.lineTo(37, 55);
    g.drawPath(z);
    g.drawEllipse(QRectF(40, 49, 4, 6));
    g.drawEllipse(QRectF(47, 49, 4, 6));
    return p;
}

}  // namespace

QIcon z80_icon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) icon.addPixmap(draw_icon(size));
    return icon;
}

}  // namespace editor_ui
