#pragma once
// The parts of a device panel that every device shares: the hardware frame
// "Eszköz" with the address switches, the label "Címdekóder", the address
// label and the Set box "&Beállít"; and, for the interrupting devices, the
// priority list with its label "Prioritás".
#include <QGroupBox>
#include <QVector>

#include "devices/device_base.h"
#include "devices/interrupting_device.h"
#include "devices/ui/device_pictures.h"

class QCheckBox;
class QLabel;
class QListWidget;

namespace tessera {

class HardwareFrame : public QGroupBox {
    Q_OBJECT
public:
    HardwareFrame(DeviceBase& device, QWidget* parent = nullptr);

    // Redraw the switches and the address label, or the Set box.
    void RedrawAddress();
    void RedrawAddressSet();

    // Switch k is bit k (latch) or k + 2 of the address; bit 7 leftmost.
    PictureBox* Switch(int k) const { return switches_[k]; }
    QLabel* DecoderLabel() const { return decoderLabel_; }
    QLabel* AddressLabel() const { return addressLabel_; }
    QCheckBox* AddressSet() const { return addressSet_; }

private:
    DeviceBase& device_;
    QVector<PictureBox*> switches_;
    QLabel* decoderLabel_;
    QLabel* addressLabel_;
    QCheckBox* addressSet_;
};

class PriorityPanel : public QWidget {
    Q_OBJECT
public:
    PriorityPanel(InterruptingDevice& device, QWidget* parent = nullptr);

    // Refill the list from the device's entries and selection.
    void RedrawList();

    QLabel* Caption() const { return caption_; }
    QListWidget* PriorityList() const { return list_; }

private:
    InterruptingDevice& device_;
    QLabel* caption_;
    QListWidget* list_;
};

}  // namespace tessera
