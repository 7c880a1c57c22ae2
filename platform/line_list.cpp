#include "platform/line_list.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace tessera::platform {

namespace {

// The room a row leaves on each side of its text (as the style draws it).
int TextMargin(const QWidget& list) {
    return list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
}

}  // namespace

LineList::LineList(QSize preferred, QSize fewest, QWidget* parent)
    : QListWidget(parent), preferred_(preferred), fewest_(fewest) {}

int LineList::ScrollBarRoom() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 4; }

QSize LineList::Measure(QSize characters) const {
    const QFontMetrics m(font());
    QSize size(m.horizontalAdvance(QString(characters.width(), QLatin1Char('0'))) + 8,
               m.lineSpacing() * characters.height() + 8);
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) size.rwidth() += ScrollBarRoom();
    return size;
}

void LineList::SetPreferred(QSize preferred) {
    preferred_ = preferred;
    updateGeometry();
}

QSize LineList::sizeHint() const { return Measure(preferred_); }

QSize LineList::minimumSizeHint() const {
    QSize size = Measure(fewest_);
    // Fewer lines than it holds bring a vertical scroll bar, which must not
    // take the room of the text.
    if (fewest_.height() < preferred_.height() && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        size.rwidth() += ScrollBarRoom();
    return size;
}

ListHeader::ListHeader(const QString& text, QListWidget* list, QWidget* parent)
    : QWidget(parent), text_(text), list_(list) {
    setFont(list->font());
    connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

int ListHeader::TextLeft() const {
    return list_->viewport()->geometry().left() + TextMargin(*list_) - list_->horizontalScrollBar()->value();
}

QSize ListHeader::sizeHint() const {
    const QFontMetrics m(font());
    return {TextLeft() + m.horizontalAdvance(text_), m.lineSpacing()};
}

QSize ListHeader::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing()}; }

void ListHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics m(font());
    painter.drawText(TextLeft(), (height() - m.lineSpacing()) / 2 + m.ascent(), text_);
}

}  // namespace tessera::platform
