#pragma once
// frmSaveSegment: the modal dialog that writes the RAM bytes from a start
// to an end address, both inclusive, to a file of raw bytes. The memory
// window opens it with the start at the byte under its caret and the end at
// FFFFH; the two four-digit address boxes edit them in overtype.
#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

namespace tessera {

class Ram;
namespace platform {
class CommonDialog;
class HexAddressBox;
}  // namespace platform

class frmSaveSegment : public QDialog {
    Q_OBJECT
public:
    // The load: captions, the start kept, the end FFFFH, centred on screen.
    frmSaveSegment(const Ram& ram, platform::CommonDialog& fileDialog, QWidget* parent = nullptr);

    // SegmentStart := v (0 to FFFFH), raising SegmentStop to v when lower;
    // only the start box is rewritten.
    void StartAddress(int32_t v);
    // SegmentStop := v, lowering SegmentStart to v when higher; only the
    // end box is rewritten.
    void StopAddress(int32_t v);

    int32_t SegmentStart() const { return segmentStart_; }
    int32_t SegmentStop() const { return segmentStop_; }

    // The Save button: asks for a file name and writes the segment; the
    // dialog closes once the file is written.
    void Save_Click();

    QLabel* Label1;
    QLabel* Label2;
    platform::HexAddressBox* Address[2];
    QPushButton* Save;
    QPushButton* Cancel;

private:
    const Ram& ram_;
    platform::CommonDialog& fileDialog_;
    int32_t segmentStart_ = 0;
    int32_t segmentStop_ = 0;
};

}  // namespace tessera
