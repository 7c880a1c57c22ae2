#pragma once
// The peripheral windows: thin views over the peripheral models. Each is a
// tool window of the frame with a title box at its top (the terminal has
// none). A window holds its model; closing the window leaves the model
// attached to its port (it keeps its last delay) and drops the window from
// the model, so no call reaches a closed window.
//
//   QWidget* w = MakePeripheralWindow(pio.AttachedShared(0));  // none for None
#include <QPointer>
#include <QVector>
#include <memory>

#include "devices/peripherals.h"
#include "devices/terminal.h"
#include "devices/ui/device_pictures.h"
#include "platform/mdi.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tessera {

class PeripheralWindow : public platform::ChildWindow, protected PeripheralView {
    Q_OBJECT
public:
    ~PeripheralWindow() override;
    PeripheralModel& Model() const { return *model_; }
    QLineEdit* TitleBox() const { return title_; }
    // The delay box, on the kinds that have one.
    QLineEdit* DelayBox() const { return delay_; }

protected:
    explicit PeripheralWindow(std::shared_ptr<PeripheralModel> model);
    // The title box, made by the kinds that have one.
    QLineEdit* MakeTitleBox();
    // The delay label "&Késleltetés" with its box, for the delayed kinds.
    QWidget* MakeDelayRow(DelayedPeripheral& model);
    // Builds the picture row of eight lamps or switches (bit 7 leftmost).
    QWidget* MakePictureRow(QVector<PictureBox*>& boxes, const QString& name);
    // The window keeps the size of its layout, and is never narrower than
    // its caption.
    void FixSize(QVBoxLayout* layout);
    void OnUnload() override;

private:
    std::shared_ptr<PeripheralModel> model_;
    QLineEdit* title_ = nullptr;
    QLineEdit* delay_ = nullptr;
};

class LEDLineWindow : public PeripheralWindow {
    Q_OBJECT
public:
    explicit LEDLineWindow(std::shared_ptr<LEDLineModel> model);
    PictureBox* LED(int k) const { return leds_[k]; }
    QLabel* ValueLabel() const { return value_; }

protected:
    void PeripheralRedraw() override;

private:
    LEDLineModel& led_;
    QVector<PictureBox*> leds_;
    QLabel* value_;
};

// The digit: seven bars and a point drawn on a black square.
class SegmentDigit : public QWidget {
public:
    SegmentDigit(const SegmentLEDModel& model, QWidget* parent);
    QSize sizeHint() const override { return {72, 110}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SegmentLEDModel& model_;
};

class SegmentLEDWindow : public PeripheralWindow {
    Q_OBJECT
public:
    explicit SegmentLEDWindow(std::shared_ptr<SegmentLEDModel> model);
    SegmentDigit* Digit() const { return digit_; }

protected:
    void PeripheralRedraw() override;

private:
    SegmentDigit* digit_;
};

// The key box: takes the focus and every typed character, and shows the
// last key (a control key as its placeholder).
class KeyBox : public QLabel {
    Q_OBJECT
public:
    explicit KeyBox(QWidget* parent);
    // The key to show; 0 shows nothing.
    void ShowKey(char16_t key);

signals:
    void typed(QString text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t key_ = 0;
};

class KeyboardWindow : public PeripheralWindow {
    Q_OBJECT
public:
    explicit KeyboardWindow(std::shared_ptr<KeyboardModel> model);
    KeyBox* Keys() const { return keys_; }

protected:
    void PeripheralRedraw() override;

private:
    KeyboardModel& keyboard_;
    KeyBox* keys_;
};

class InputLineWindow : public PeripheralWindow {
    Q_OBJECT
public:
    explicit InputLineWindow(std::shared_ptr<InputLineModel> model);
    PictureBox* Switch(int k) const { return switches_[k]; }
    QLabel* ValueLabel() const { return value_; }
    QPushButton* SetButton() const { return set_; }

protected:
    void PeripheralRedraw() override;

private:
    InputLineModel& line_;
    QVector<PictureBox*> switches_;
    QLabel* value_;
    QPushButton* set_;
};

class BitControlWindow : public PeripheralWindow {
    Q_OBJECT
public:
    explicit BitControlWindow(std::shared_ptr<BitControlModel> model);
    PictureBox* Switch(int k) const { return switches_[k]; }
    PictureBox* LED(int k) const { return leds_[k]; }

protected:
    void PeripheralRedraw() override;

private:
    BitControlModel& line_;
    QVector<PictureBox*> switches_;
    QVector<PictureBox*> leds_;
};

// The glass of the terminal: 80 by 24 cells, green on black, in a
// fixed-pitch font; it repaints only when the model changed and never
// keeps the focus.
class TerminalGlass : public QWidget {
    Q_OBJECT
public:
    TerminalGlass(TerminalModel& model, QWidget* parent);
    QSize sizeHint() const override;
    QSize CellSize() const { return cell_; }
    // The model changed: a repaint is scheduled (many bytes, one paint).
    void Changed() { update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    TerminalModel& model_;
    QSize cell_;
    int ascent_ = 0;
};

class GreenScreen : public PeripheralWindow {
    Q_OBJECT
public:
    explicit GreenScreen(std::shared_ptr<TerminalModel> model);
    TerminalGlass* Glass() const { return glass_; }

protected:
    void PeripheralRedraw() override;

private:
    TerminalGlass* glass_;
};

// The window of a model (its kind decides), or none for no model.
PeripheralWindow* MakePeripheralWindow(const std::shared_ptr<PeripheralModel>& model);

// A device's peripheral slot as its panel shows it: the model it last
// opened a window for, and that window while it is open.
struct PeripheralSlot {
    std::weak_ptr<PeripheralModel> model;
    QPointer<PeripheralWindow> window;
};

// Brings the slot in line with the device's model: when the model is
// another than the slot's, the slot's window (if still open) is closed and
// the new model's window (none for no model) is opened in frame, offset
// from the last peripheral window, or on its own without a frame. The same
// model leaves everything as it is, also a window the user has closed.
void ShowPeripheralWindow(PeripheralSlot& slot, const std::shared_ptr<PeripheralModel>& model,
                          platform::MdiFrame* frame);
// The user chose the entry that is already chosen: the slot's window comes
// to the front, or, when the user closed it, a new window opens over the
// same model, so that it shows the state it kept (the terminal's text).
void ShowPeripheralWindowAgain(PeripheralSlot& slot, const std::shared_ptr<PeripheralModel>& model,
                               platform::MdiFrame* frame);

}  // namespace tessera
