#pragma once
// frmVirtualMachine: the device rack. One instance for the run, opened by
// the frame's View menu; it shows a button for each row of its catalogue
// (devices/ui/rack_catalogue.h), and each press creates and shows a new
// device window of that kind. Closing the rack leaves every device as it is.
#include <map>

#include "devices/ui/rack_catalogue.h"
#include "platform/mdi.h"

class QPushButton;

namespace tessera {

class MainForm;

class frmVirtualMachine : public platform::ChildWindow {
    Q_OBJECT
public:
    explicit frmVirtualMachine(MainForm& frame);

    // The button of kind; none for a kind that no window has registered.
    QPushButton* Button(RackDevice kind) const;

    // A button press: a new device window of kind, captioned with its
    // row's name and shown in the frame; a row without a factory (which
    // only a test makes) is reported. Returns the new window or none.
    DeviceWindow* CreateDeviceWindow(RackDevice kind);

    // Replaces the factory of kind on this rack, for tests (an empty one
    // makes the row "not built"); the button stays.
    void SetDeviceFactory(RackDevice kind, DeviceWindowFactory make);

protected:
    void showEvent(QShowEvent* event) override;

private:
    MainForm& frame_;
    bool sized_ = false;
    std::map<RackDevice, RackRow> rows_;
    std::map<RackDevice, QPushButton*> buttons_;
};

}  // namespace tessera
