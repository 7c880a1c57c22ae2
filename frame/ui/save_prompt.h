#pragma once
// frmAskSave: the modal prompt "Az állomány megváltozott ! Elmentsem ?" with
// "&Igen", "&Nem" and "&Mégsem", shown before a changed text (a source
// window's, or the memory window's RAM) is closed or replaced.
//
// The window that asks owns a public DialogResponse; the prompt writes its
// answer there:
//     if (AskSave(this, DialogResponse) == SaveAnswer::Cancel) return;
// Enter answers Yes, Escape and the title bar's close box Cancel. When the
// asking window is gone by the time the prompt closes, nothing is written.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace tessera {

enum class SaveAnswer { Yes, No, Cancel };

// The text an answer leaves in DialogResponse: "Yes", "No" or "Cancel".
QString DialogResponseText(SaveAnswer answer);

class frmAskSave : public QDialog {
    Q_OBJECT
public:
    explicit frmAskSave(QWidget* parent = nullptr);

    SaveAnswer Answer() const { return answer_; }

    QLabel* Image1;
    QLabel* Label1;
    QPushButton* Yes;
    QPushButton* No;
    QPushButton* Cancel;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Answered(SaveAnswer answer);
    SaveAnswer answer_ = SaveAnswer::Cancel;
};

// Shows frmAskSave modally over owner and writes the answer into
// dialogResponse (a member of owner) when owner still exists afterwards.
SaveAnswer AskSave(QWidget* owner, QString& dialogResponse);

// Carries out an answer of the prompt: Yes runs saveAs, which leaves
// "Cancel" in dialogResponse when it did not save. True when the command
// that asked may go on (No, or a completed save).
template <typename SaveAs>
bool GoOnAfter(SaveAnswer answer, const QString& dialogResponse, SaveAs saveAs) {
    if (answer == SaveAnswer::Cancel) return false;
    if (answer == SaveAnswer::No) return true;
    saveAs();
    return dialogResponse != DialogResponseText(SaveAnswer::Cancel);
}

}  // namespace tessera
