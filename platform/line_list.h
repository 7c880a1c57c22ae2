#pragma once
// A list box of text lines measured in its own font, and a header line that
// stands over such a list.
//
// LineList asks its layout for room for so many lines of so many
// characters, and can be made smaller, down to its fewest lines and
// columns, when the window has less room; it then scrolls. It shows whole
// lines only: the height left under the last whole line stays empty. A
// list without selection (a report, a log) has no row to move to, so its
// keys scroll it: the arrows by a line or a column, Page Up and Page Down
// by a page, Home and End to its first and last lines. Its frame takes the
// highlight colour while it has the focus, wherever it is scrolled to.
//
//     auto* log = new platform::LineList({79, 9}, {30, 3});  // columns, lines
//
// ListHeader draws its text in the list's font where the list draws the
// text of its rows, and moves sideways with them, so that the header's
// words stand over the columns of the rows.
//
//     auto* header = new platform::ListHeader("Location       Value", list);
//     layout->addWidget(header);  // directly over the list, as wide as it
//     layout->addWidget(list);
#include <QListWidget>
#include <QSize>
#include <QString>
#include <QWidget>

namespace tessera::platform {

class LineList : public QListWidget {
    Q_OBJECT
public:
    // Sizes in characters: width columns, height lines.
    LineList(QSize preferred, QSize fewest, QWidget* parent = nullptr);

    // Asks for room for another number of columns and lines.
    void SetPreferred(QSize preferred);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;

private:
    QSize Measure(QSize characters) const;
    // The width a vertical scroll bar takes beside the text.
    int ScrollBarRoom() const;
    QSize preferred_;
    QSize fewest_;
};

class ListHeader : public QWidget {
    Q_OBJECT
public:
    ListHeader(const QString& text, QListWidget* list, QWidget* parent = nullptr);

    // Where the text begins, from the header's left edge: where the list's
    // rows begin their text.
    int TextLeft() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QListWidget* list_;
};

}  // namespace tessera::platform
