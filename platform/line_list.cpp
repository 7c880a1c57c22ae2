/*
 * Sizes a list by counts of characters and lines, and keeps a header's text in step with it. The
 * layout reads the size hints, which Measure works out from the list's own font; updateGeometries
 * then turns the height that makes no whole line into a bottom margin. ListHeader holds a plain
 * pointer to its list and reads the list's viewport, style and scroll bar at each paint, so the
 * list has to live as long as the header is in use.
 */
#include "platform/line_list.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace tessera::platform {

namespace {

// The width of the frame that shows the focus.
constexpr int focusFrameWidth = 2;

// The room a row leaves on each side of its text (as the style draws it).
int TextMargin(const QWidget& list) {
    return list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
}

}  // namespace

LineList::LineList(QSize preferred, QSize fewest, QWidget* parent)
    : QListWidget(parent), preferred_(preferred), fewest_(fewest) {
    // The margin under the last whole line has the colour of the rows.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

int LineList::ScrollBarRoom() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 4; }

// The digit 0 gives the width of a column, and 8 pixels are added each way. In a font 7 wide and
// 15 high, 30 by 3 gives 218 by 53.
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

// The base class paints first and the focus frame goes over it. This paint event is the list's
// own, not its viewport's, so the frame does not scroll with the rows; drawn 1 pixel in, the pen
// of 2 stays inside the widget.
bool LineList::event(QEvent* event) {
    const bool handled = QListWidget::event(event);
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), focusFrameWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    return handled;
}

void LineList::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    update();
}

void LineList::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    update();
}

void LineList::keyPressEvent(QKeyEvent* event) {
    struct ScrollKey {
        int key;
        Qt::Orientation bar;
        QAbstractSlider::SliderAction action;
    };
    static constexpr ScrollKey scrollKeys[] = {
        {Qt::Key_Up, Qt::Vertical, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Down, Qt::Vertical, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_PageUp, Qt::Vertical, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_PageDown, Qt::Vertical, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Home, Qt::Vertical, QAbstractSlider::SliderToMinimum},
        {Qt::Key_End, Qt::Vertical, QAbstractSlider::SliderToMaximum},
        {Qt::Key_Left, Qt::Horizontal, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Right, Qt::Horizontal, QAbstractSlider::SliderSingleStepAdd},
    };
    // With a selection mode set, the base class gets these keys and moves the current row.
    if (selectionMode() == NoSelection) {
        for (const ScrollKey& k : scrollKeys) {
            if (event->key() != k.key) continue;
            (k.bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar())->triggerAction(k.action);
            event->accept();
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}

void LineList::updateGeometries() {
    QListWidget::updateGeometries();
    // The room under the last whole line goes to a margin under the rows.
    if (count() == 0) return;
    const int line = sizeHintForRow(0);
    // The viewport is already shorter by the present margin, so that is added back first. With
    // lines of 16 and 150 in all, spare is 6; the next pass has 144 + 6 and finds 6 again, so the
    // margin settles.
    const int spare = line > 0 ? (viewport()->height() + viewportMargins().bottom()) % line : 0;
    if (spare != viewportMargins().bottom()) setViewportMargins(0, 0, 0, spare);
}

ListHeader::ListHeader(const QString& text, QListWidget* list, QWidget* parent)
    : QWidget(parent), text_(text), list_(list) {
    // The font is taken once, here; a later change of the list's font does not reach the header.
    setFont(list->font());
    connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

// Scrolling right can make this negative: a viewport at 2, a margin of 3 and a scroll of 40 give
// -35.
int ListHeader::TextLeft() const {
    return list_->viewport()->geometry().left() + TextMargin(*list_) - list_->horizontalScrollBar()->value();
}

QSize ListHeader::sizeHint() const {
    const QFontMetrics m(font());
    return {TextLeft() + m.horizontalAdvance(text_), m.lineSpacing()};
}

// Width 0 lets the header be cut off rather than keep the window wide.
QSize ListHeader::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing()}; }

void ListHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics m(font());
    painter.drawText(TextLeft(), (height() - m.lineSpacing()) / 2 + m.ascent(), text_);
}

}  // namespace tessera::platform
