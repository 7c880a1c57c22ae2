#pragma once
// A scroll bar that behaves as the old desktop's did: Value within Min and
// Max, SmallChange for the arrows, LargeChange for a click in the track, a
// Change event whenever the value changes (by the user or by code; a drag
// changes it once, when the thumb is released) and a Scroll event while the
// thumb is dragged. Lowering Max below the value lowers the value to it,
// which counts as a change.
//
// How windows use it:
//     auto* bar = new platform::VbScrollBar(Qt::Vertical, this);
//     bar->SetLargeChange(19); bar->SetMin(0); bar->SetMax(4076);
//     connect(bar, &platform::VbScrollBar::Change, this, [this](int v) { ... });
//     connect(bar, &platform::VbScrollBar::Scroll, this, [this](int v) { ... });
//     bar->KeyDown = [this](QKeyEvent& e) { handleKey(e); };
//
// Keys: with a KeyDown handler the bar hands every key to it and does not
// move by itself, so a window can make the keys act the same whether the
// bar or another control has the focus.
#include <QScrollBar>
#include <functional>

class QKeyEvent;

namespace tessera::platform {

class VbScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit VbScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    int Value() const { return value(); }
    void SetValue(int v) { setValue(v); }
    void SetMin(int v) { setMinimum(v); }
    int Max() const { return maximum(); }
    void SetMax(int v) { setMaximum(v); }
    void SetSmallChange(int v) { setSingleStep(v); }
    int LargeChange() const { return pageStep(); }
    void SetLargeChange(int v) { setPageStep(v); }
    // The thumb's place while it is dragged (the value otherwise).
    int ThumbPosition() const { return sliderPosition(); }

    std::function<void(QKeyEvent&)> KeyDown;

signals:
    void Change(int value);
    void Scroll(int position);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace tessera::platform
