#pragma once
// ABOUTZ80: the program's icon, a few lines about the program, and OK.
// Esc does not close it.
#include <QDialog>

class QPushButton;

namespace editor_ui {

class about_dialog : public QDialog {
    Q_OBJECT
public:
    explicit about_dialog(QWidget* owner);
    QPushButton* ok = nullptr;

protected:
    void reject() override {}
};

}  // namespace editor_ui
