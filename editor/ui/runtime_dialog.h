#pragma once
// Z80RUNDLG, "Z80 Runtime": runs the memory image one instruction per
// Execute, or one per tick of the free-run timer, and shows the registers
// before and after, a 4 KB memory block and a log of the last nine lines.
// The stepping itself is runtime_session's; this window shows it.
#include <QDialog>
#include <QTimer>
#include <array>

#include "editor/runtime.h"

class QListWidget;
class QPushButton;
class QRadioButton;

namespace editor_ui {

class main_window;

class runtime_dialog : public QDialog {
    Q_OBJECT
public:
    runtime_dialog(main_window& owner, cpu_state& cpu);

    // A tick of the free-run timer.
    void tick() { apply(session.tick()); }

    runtime_session session;
    QTimer free_run_timer;  // FREE_RUN_TIMER

    std::array<QListWidget*, 3> before_lists{};  // 122 to 124
    std::array<QListWidget*, 3> after_lists{};   // 125 to 127
    QListWidget* memory_list = nullptr;          // 117
    QListWidget* messages = nullptr;             // 119
    std::array<QPushButton*, memory_block_count> block_buttons{};  // 101 to 116
    QPushButton* stack = nullptr;                // 128
    QPushButton* origins = nullptr;              // 131
    QPushButton* registers = nullptr;            // 130
    QPushButton* halt = nullptr;                 // 133
    QRadioButton* single_step = nullptr;         // 139
    QRadioButton* free_run = nullptr;            // 138
    QPushButton* show_binary = nullptr;          // 137
    QPushButton* execute = nullptr;              // 134
    QPushButton* done = nullptr;                 // 2
    QPushButton* set_up = nullptr;               // 135

private:
    // Carries out what a command changed.
    void apply(view_change change);
    void draw_registers();
    void show_memory();
    void show_log();
    void choose_origin();
    void alter();
    void setup();

    main_window& owner_;
    cpu_state& cpu_;
};

}  // namespace editor_ui
