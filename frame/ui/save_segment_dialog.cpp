#include "frame/ui/save_segment_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "frame/ram_files.h"
#include "frame/ui/file_writing.h"
#include "frame/ui/shared_captions.h"
#include "machine/machine.h"
#include "platform/common_dialog.h"
#include "platform/control_table.h"
#include "platform/dialog_frame.h"
#include "platform/hex_address_box.h"
#include "platform/twips.h"

namespace tessera {

namespace {
int32_t Address16(int32_t v) { return std::clamp(v, 0, 0xFFFF); }
}  // namespace

frmSaveSegment::frmSaveSegment(const Ram& ram, platform::CommonDialog& fileDialog, QWidget* parent)
    : QDialog(parent), ram_(ram), fileDialog_(fileDialog) {
    using namespace platform;
    KeepFixedDialogFrame(*this);
    setObjectName(QStringLiteral("frmSaveSegment"));
    setFont(DialogFont());

    setWindowTitle(QStringLiteral("Memóriaszegmens mentése"));
    // Enter presses Cancel (the default button) and Esc cancels too.
    using namespace platform::controls;
    // clang-format off
    BuildControls(this, {
        {Label, &Label1, "Label1", "&Kezdet", {120, 120}},
        {AddressBox, &Address[0], "Address0", "", {675, 75, 615, 300}},
        {Label, &Label2, "Label2", "&Vég", {1455, 120}},
        {AddressBox, &Address[1], "Address1", "", {1890, 75, 615, 300}},
        {Button, &Save, "Save", "Menté&s", {450, 525, 990, 360}},
        {Button, &Cancel, "Cancel", "&Mégsem", {1545, 525, 990, 360}, DefaultButton},
    });
    // clang-format on
    Cancel->setAutoDefault(false);
    // A caption with a buddy shows its "&" as the underlined access key and
    // fits again without it.
    Label1->setBuddy(Address[0]);
    Label2->setBuddy(Address[1]);
    Label1->adjustSize();
    Label2->adjustSize();
    // Right-aligned: in a wider font the label grows to the left, never
    // under the box.
    Label1->setAlignment(Qt::AlignRight);
    if (const int right = 120 + PixelsToTwipsX(Label1->width(), this); right > 645)
        PlaceFittedTwips(Label1, 120 - (right - 645), 120);
    // Wide enough for a title bar that shows the whole caption, with the
    // controls kept in the middle.
    const int designWidth = TwipsToPixelsX(2595, this);
    const int width = std::max(designWidth, FixedDialogCaptionWidth(*this));
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->move(control->x() + (width - designWidth) / 2, control->y());
    setFixedSize(width, TwipsToPixelsY(975, this));

    // Each change of a box's text stores its value, with no ordering.
    connect(Address[0], &HexAddressBox::ValueChanged, this, [this](int v) { segmentStart_ = v; });
    connect(Address[1], &HexAddressBox::ValueChanged, this, [this](int v) { segmentStop_ = v; });
    connect(Save, &QPushButton::clicked, this, &frmSaveSegment::Save_Click);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    StartAddress(segmentStart_);
    StopAddress(0xFFFF);
    move(TwipsToPixelsX((ScreenWidthTwips(this) - PixelsToTwipsX(width, this)) / 2, this),
         TwipsToPixelsY((ScreenHeightTwips(this) - 975) / 2, this));
    Address[0]->setFocus();
}

void frmSaveSegment::StartAddress(int32_t v) {
    v = Address16(v);
    segmentStart_ = v;
    if (segmentStop_ < v) segmentStop_ = v;
    Address[0]->SetValue(v);
}

void frmSaveSegment::StopAddress(int32_t v) {
    v = Address16(v);
    segmentStop_ = v;
    if (v < segmentStart_) segmentStart_ = v;
    Address[1]->SetValue(v);
}

void frmSaveSegment::Save_Click() {
    if (!fileDialog_.ShowSaveAs(QString::fromUtf8(LocalisedTexts::RamImageFilter), this))
        return;  // back to the dialog, nothing written
    const QString path = fileDialog_.FileName;

    // The segment is written all or nothing.
    const auto write = [this](const std::string& p) {
        return WriteFileReplacing(p, SegmentBytes(ram_, segmentStart_, segmentStop_));
    };
    if (!WriteFileReporting(path, write, QStringLiteral("A memóriaszegmens nem menthető:"), this))
        return;  // the dialog stays for another name
    accept();
}

}  // namespace tessera
