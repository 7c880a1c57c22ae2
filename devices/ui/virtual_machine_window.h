#pragma once
// frmVirtualMachine: the device rack. One instance for the run, opened by
// the frame's View menu; each of its four buttons creates and shows a new
// device window of its kind. Closing the rack leaves every device as it is.
#include "platform/mdi.h"

class QPushButton;

namespace tessera {

class frmVirtualMachine : public platform::ChildWindow {
    Q_OBJECT
public:
    frmVirtualMachine();

    QPushButton* CTCButton() const { return ctc_; }
    QPushButton* PIOButton() const { return pio_; }
    QPushButton* DARTButton() const { return dart_; }
    QPushButton* LatchButton() const { return latch_; }

    // A button press: a new window of the device registered under
    // windowName, shown in the frame; a kind this program has no window for
    // is reported (title names it). Returns the new window or none.
    static QWidget* CreateDeviceWindow(const char* windowName, const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool sized_ = false;
    QPushButton* ctc_;
    QPushButton* pio_;
    QPushButton* dart_;
    QPushButton* latch_;
};

}  // namespace tessera
