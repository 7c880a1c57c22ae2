#pragma once
// The peripheral windows: thin views over the peripheral models. Each is a
// tool window of the frame with a title box at its top (the terminal has
// none). A window holds its model; closing the window leaves the model
// attached to its port (it keeps its last delay) and drops the window from
// the model, so no call reaches a closed window.
//
// Each window class registers itself as the window of its kind, as the
// frame's windows do with the frame (frame/ui/window_registry.h):
//
//   const PeripheralWindowRegistration registration{PeripheralKind::LEDLine,
//                                                   WindowOver<LEDLineWindow, LEDLineModel>};
//
// A device panel shows each of its peripheral sockets in a
// PeripheralConnectList, which opens the windows of what it attaches.
#include <QComboBox>
#include <QPointer>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

#include "catalogue/catalogue.h"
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
    // Adds to layout that picture row with the label of the byte it shows
    // beside it (named "Value"), and returns the label.
    QLabel* AddByteRow(QVBoxLayout* layout, QVector<PictureBox*>& boxes, const QString& name);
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

// How the window of a kind is made over its model.
using PeripheralWindowFactory = PeripheralWindow* (*)(const std::shared_ptr<PeripheralModel>& model);
using PeripheralWindowCatalogue = Catalogue<PeripheralKind, PeripheralWindowFactory>;
using PeripheralWindowRegistration = PeripheralWindowCatalogue::Registration;

// The factory of Window, made over a model of class Model.
template <typename Window, typename Model>
PeripheralWindow* WindowOver(const std::shared_ptr<PeripheralModel>& model) {
    return new Window(std::static_pointer_cast<Model>(model));
}

// The window of a model (its kind decides), or none for no model.
PeripheralWindow* MakePeripheralWindow(const std::shared_ptr<PeripheralModel>& model);

// A connect list of a device's panel, over one peripheral socket of the
// device: its entries are the kinds the socket's list offers. Choosing an
// entry asks the device (choose) to attach that kind; choosing the entry
// already chosen brings its window to the front, or, when the user closed
// it, opens a new window over the same model, so that it shows the state
// it kept (the terminal's text). The windows open cascaded in frame (on
// their own without one) and outlive the panel.
class PeripheralConnectList : public QComboBox {
    Q_OBJECT
public:
    PeripheralConnectList(const PeripheralSocket& socket, std::function<void(PeripheralKind)> choose,
                          platform::MdiFrame* frame, QWidget* parent);
    // The open window of the socket's peripheral, or none.
    PeripheralWindow* Window() const { return window_; }
    // The device changed the socket: the entry shows its kind, and when
    // its model is another than the one the list last opened a window for,
    // that window (if still open) closes and the new model's window (none
    // for no model) opens. The same model leaves the window as it is, also
    // one the user has closed.
    void Follow();

private:
    void Open();
    bool WindowOpen() const;
    void ShowAgain();

    const PeripheralSocket& socket_;
    const std::vector<PeripheralKind> kinds_;
    std::function<void(PeripheralKind)> choose_;
    platform::MdiFrame* frame_;
    // The model the list last opened a window for. A weak pointer keeps its
    // model's memory from being reused, so a new model never passes for it.
    std::weak_ptr<PeripheralModel> model_;
    QPointer<PeripheralWindow> window_;
    bool filling_ = false;
};

}  // namespace tessera
