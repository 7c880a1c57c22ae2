#pragma once
// The runtime's three small modal dialogs: Alter Registers (ALTREGDLG), the
// set-up (Z80RTSET) and the origin choice (Z80ORGCHOI).
#include <QDialog>
#include <array>
#include <vector>

#include "editor/runtime.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace editor_ui {

// Opens dialog modally over its owner only (other windows stay usable).
int show_modal(QDialog& dialog);

// Alter Registers: a box for each register; Done stores them all when every
// one is valid (else warns and stays), Cancel and Esc store nothing.
class alter_registers_dialog : public QDialog {
    Q_OBJECT
public:
    alter_registers_dialog(QWidget* owner, cpu_state& cpu);
    std::array<QLineEdit*, alter_box_count> boxes{};
    QPushButton* done = nullptr;
    QPushButton* cancel = nullptr;

private:
    cpu_state& cpu_;
};

// The set-up: free-run speed and memory tracking, taking effect at once.
class run_setup_dialog : public QDialog {
    Q_OBJECT
public:
    run_setup_dialog(QWidget* owner, runtime_settings& settings);
    QRadioButton* fast = nullptr;    // 107
    QRadioButton* medium = nullptr;  // 109
    QRadioButton* slow = nullptr;    // 110
    QCheckBox* active = nullptr;     // 101
    QPushButton* done = nullptr;     // 1

protected:
    void reject() override {}

private:
    void show_settings();
    runtime_settings& settings_;
};

// The origin choice: the assembled origins; OK or a double-click sets the
// start address.
class org_choice_dialog : public QDialog {
    Q_OBJECT
public:
    org_choice_dialog(QWidget* owner, const std::vector<int32_t>& org_table, runtime_settings& settings);
    QListWidget* origins = nullptr;  // 101
    QPushButton* ok = nullptr;       // 1

protected:
    void reject() override {}

private:
    void choose();
    std::vector<origin_row> rows_;
    runtime_settings& settings_;
};

}  // namespace editor_ui
