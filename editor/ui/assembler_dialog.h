#pragma once
// Z80ASM: the modeless assembler dialog. Its first timer tick assembles the
// whole edit text into the memory image and shows the report in its Errors
// and Messages lists, with a progress bar; it stays open with the report,
// and Re-Assemble lights up once the text was edited (unless the runtime is
// open). OK closes it and offers Tools > Assemble again. Tab goes from the
// Errors list to the Messages list, OK and Re-Assemble; the lists scroll
// with their keys, and an assembly leaves the first error and the result
// line in view.
#include <QDialog>
#include <QTimer>

class QListWidget;
class QProgressBar;
class QPushButton;

namespace editor_ui {

class main_window;

class assembler_dialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ASSEMBLE_TIMER_INTERVAL = 800;  // ms

    explicit assembler_dialog(main_window& owner);

    // One tick of ASSEMBLE_TIMER: the first after opening or Re-Assemble
    // assembles; every tick updates Re-Assemble.
    void tick();

    QListWidget* errors = nullptr;       // 103
    QListWidget* messages = nullptr;     // 104
    QProgressBar* progress = nullptr;    // 101
    QPushButton* ok = nullptr;           // 1
    QPushButton* re_assemble = nullptr;  // 108
    QTimer timer;

protected:
    // Esc does nothing.
    void reject() override {}

private:
    void assemble();
    void finish();
    main_window& owner_;
    int assembly_counter_ = 0;
};

}  // namespace editor_ui
