#include "frame/ui/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tessera {

namespace {

// The chip at size by size pixels: a dark body with four pins on each
// side and a white "Z" drawn with strokes, so it reads at 16 pixels too.
QPixmap DrawChip(int size) {
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.scale(size / 64.0, size / 64.0);

    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0xB8, 0xB8, 0xB8));
    for (int k = 0; k < 4; ++k) {
        const int y = 12 + k * 12;
        g.drawRect(2, y, 10, 5);
        g.drawRect(52, y, 10, 5);
    }
    g.setBrush(QColor(0x1E, 0x2A, 0x5A));
    g.setPen(QPen(QColor(0x0A, 0x10, 0x30), 2));
    g.drawRoundedRect(QRectF(10, 4, 44, 56), 5, 5);

    QPainterPath z;
    z.moveTo(20, 17);
    z.lineTo(44, 17);
    z.lineTo(20, 47);
    z.lineTo(44, 47);
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(QColor(0xF0, 0xC0, 0x30), 7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    g.drawPath(z);
    return p;
}

}  // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(DrawChip(size));
    return icon;
}

}  // namespace tessera
