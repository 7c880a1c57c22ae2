#pragma once
// frmVirtualMachine: the device rack. One instance for the run, opened by
// the frame's View menu; each of its four buttons creates and shows a new
// device window of its kind. Closing the rack leaves every device as it is.
#include "frame/ui/window_registry.h"
#include "platform/mdi.h"

class QPushButton;

namespace tessera {

class MainForm;

class frmVirtualMachine : public platform::ChildWindow {
    Q_OBJECT
public:
    explicit frmVirtualMachine(MainForm& frame);

    QPushButton* CTCButton() const { return ctc_; }
    QPushButton* PIOButton() const { return pio_; }
    QPushButton* DARTButton() const { return dart_; }
    QPushButton* LatchButton() const { return latch_; }

    // A button press: a new device window of kind, shown in the frame; a
    // kind this program has no window for is reported (title names it).
    // Returns the new window or none.
    QWidget* CreateDeviceWindow(WindowKind kind, const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    MainForm& frame_;
    bool sized_ = false;
    QPushButton* ctc_;
    QPushButton* pio_;
    QPushButton* dart_;
    QPushButton* latch_;
};

}  // namespace tessera
