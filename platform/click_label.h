#pragma once
// A label that reports a left click released over it: the value labels and
// lamps of the registers window and the device panels answer clicks so.
#include <QLabel>

class QMouseEvent;

namespace tessera::platform {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tessera::platform
