#pragma once
// Z80RUNDLG, "Z80 Runtime": runs the memory image one instruction per
// Execute, or one per tick of the free-run timer, and shows the registers
// before and after, a 4 KB memory block and a log of the last nine lines.
// The stepping itself is runtime_session's; this window shows it.
//
// On a screen too small for the whole dialog the commands move beside the
// log and the lists give up lines (they scroll); the log keeps its newest
// line in view. Tab goes through the commands, the log, the register
// lists, the memory list and the block buttons; Return presses nothing. A
// taller dialog gives its extra height to the registers and the memory list.
#include <QDialog>
#include <QTimer>
#include <array>
#include <vector>

#include "editor/runtime.h"
#include "platform/line_list.h"

class QBoxLayout;
class QGroupBox;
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

    // Sizes the dialog for area: the whole dialog where it fits, else the
    // commands beside the log and lists that give up lines. Done once for
    // the screen when the dialog is made.
    void fit_to(const QRect& area);

    runtime_session session;
    QTimer free_run_timer;  // FREE_RUN_TIMER

    std::array<QListWidget*, 3> before_lists{};                    // 122 to 124
    std::array<QListWidget*, 3> after_lists{};                     // 125 to 127
    tessera::platform::LineList* memory_list = nullptr;            // 117
    tessera::platform::ListHeader* memory_header = nullptr;        // over the memory list
    QListWidget* messages = nullptr;                               // 119
    std::array<QPushButton*, memory_block_count> block_buttons{};  // 101 to 116
    QPushButton* stack = nullptr;                                  // 128
    QPushButton* origins = nullptr;                                // 131
    QPushButton* registers = nullptr;                              // 130
    QPushButton* halt = nullptr;                                   // 133
    QRadioButton* single_step = nullptr;                           // 139
    QRadioButton* free_run = nullptr;                              // 138
    QPushButton* show_binary = nullptr;                            // 137
    QPushButton* execute = nullptr;                                // 134
    QPushButton* done = nullptr;                                   // 2
    QPushButton* set_up = nullptr;                                 // 135

private:
    // The steps of making the dialog, in their order.
    void make_register_box();
    void make_memory_box();
    QWidget* make_block_buttons();
    std::vector<QWidget*> make_command_box();
    void make_message_box();
    void lay_out_boxes();
    void set_tab_order(const std::vector<QWidget*>& commands);
    void connect_commands();
    // Puts the commands under the registers, or (compact) beside the log
    // with a shorter memory list and closer boxes.
    void arrange(bool compact);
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
    QGroupBox* register_box_ = nullptr;
    QGroupBox* command_box_ = nullptr;
    QGroupBox* message_box_ = nullptr;
    QGroupBox* memory_box_ = nullptr;
    QBoxLayout* left_ = nullptr;
    QBoxLayout* top_ = nullptr;
    QBoxLayout* bottom_ = nullptr;
};

}  // namespace editor_ui
