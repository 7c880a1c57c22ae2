#pragma once
// The text-size limit of the source and listing text boxes, and the modal
// dialog that explains after the fact that a text did not fit.
#include <QString>

class QWidget;

namespace tessera {

// Characters a source or listing text box holds.
constexpr qsizetype TextBoxCapacity = qsizetype{16} * 1024 * 1024;

// Shows frmLimitDialog modally over parent. listingFile, when not empty, is
// the file that received a listing too large to show; the dialog names it.
void ShowLimitDialog(QWidget* parent, const QString& listingFile = QString());

}  // namespace tessera
