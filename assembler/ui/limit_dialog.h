#pragma once
// The text-size limit of the source and listing text boxes, and the modal
// dialog frmLimitDialog that explains after the fact that a text did not fit.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace tessera {

// Characters a source or listing text box holds.
constexpr qsizetype TextBoxCapacity = qsizetype{16} * 1024 * 1024;

class frmLimitDialog : public QDialog {
    Q_OBJECT
public:
    // listingFile is the file that received a listing too large to show:
    // the text names it where it names "z80.lst". It is empty when an
    // opened file did not fit, and then the dialog says nothing of a
    // listing file (Label3 stays hidden).
    explicit frmLimitDialog(QWidget* parent = nullptr, const QString& listingFile = QString());

    QLabel* lblLimitMessage;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* OK;

private:
    void BuildForm(const QString& listingFile);
    // Gives each text the height it needs and moves what follows, OK and
    // the window's bottom with it.
    void GrowTextsDownwards();
    void CentreOnScreen();
};

// Shows frmLimitDialog modally over parent.
void ShowLimitDialog(QWidget* parent, const QString& listingFile = QString());

}  // namespace tessera
