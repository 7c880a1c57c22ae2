// The runtime from the Tools menu: the origin choice, single steps and free
// run, Alter Registers, the set-up and the lists the dialog shows.
#include "editor/ui/runtime_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "editor/ui/assembler_dialog.h"
#include "editor/ui/runtime_dialogs.h"
#include "editor/ui/tests/editor_fixture.h"
#include "platform/modal.h"

namespace editor_ui {
namespace {

// Plays the user in each modal dialog by its kind.
struct user {
    // Confirms whichever origin the dialog has preselected, so a test sets this only when the
    // choice matters. The three below start empty, and calling an empty std::function throws, so a
    // test must set the part for each dialog it opens.
    std::function<void(org_choice_dialog&)> choose_origin = [](org_choice_dialog& d) { d.ok->click(); };
    std::function<void(runtime_dialog&)> run;
    std::function<void(alter_registers_dialog&)> alter;
    std::function<void(run_setup_dialog&)> set_up;

    // The casts try one dialog class after another, and the dialog's own result is handed back
    // once its part is played. A part may open a further dialog, which comes through here again
    // while the first call is still active.
    int operator()(QDialog& d) {
        if (auto* o = qobject_cast<org_choice_dialog*>(&d))
            choose_origin(*o);
        else if (auto* r = qobject_cast<runtime_dialog*>(&d)) {
            run(*r);
            // Closes the runtime after the test's part, so a part must not press Done itself.
            r->done->click();
        } else if (auto* a = qobject_cast<alter_registers_dialog*>(&d))
            alter(*a);
        else if (auto* s = qobject_cast<run_setup_dialog*>(&d))
            set_up(*s);
        return d.result();
    }
};

class runtime_window : public editor_fixture {
protected:
    // Assembles source and opens the runtime with the user's part.
    void run(const QString& source, user u) {
        type(source);
        window->run(command::CMD_ASSEMBLE);
        // Drives the assembly by hand instead of waiting for a timer; the runtime command is
        // expected to be enabled only after it.
        window->assembler_box()->tick();
        ASSERT_TRUE(window->enabled(command::CMD_RUNTIME));
        // std::ref makes the hook call this u, not a copy of it; u outlives the hook because it is
        // a parameter.
        platform::ScopedHook<platform::ModalRunner> modal(platform::SetModalRunner, std::ref(u));
        EXPECT_TRUE(window->run(command::CMD_RUNTIME));
        EXPECT_FALSE(window->state.runtime_open);
    }
    // Declared before the hook that increments it: members are destroyed in reverse order, so the
    // counter outlives the hook.
    int beeps = 0;
    platform::ScopedHook<platform::BeepHook> beep{platform::SetBeepHook, [this] { ++beeps; }};
};

TEST_F(runtime_window, steps_from_the_chosen_origin) {
    user u;
    u.choose_origin = [](org_choice_dialog& d) {
        // The source has one ORG, yet 0000h is listed too and comes first, so 8000h is row 1.
        EXPECT_EQ(lines(d.origins), (QStringList{"ORG: 0000h", "ORG: 8000h"}));
        d.origins->setCurrentRow(1);
        d.ok->click();
    };
    u.run = [&](runtime_dialog& d) {
        EXPECT_TRUE(window->state.runtime_open);
        EXPECT_EQ(d.windowTitle(), "Z80 Runtime");
        EXPECT_EQ(lines(d.messages).value(3), "Program Counter is set to: 8000h");
        EXPECT_EQ(d.memory_list->count(), 4096);
        EXPECT_EQ(d.memory_list->currentItem()->text(), "8000           3E           >");
        EXPECT_TRUE(d.single_step->isChecked());
        // Counts from here, so earlier beeps do not matter.
        const int before = beeps;
        d.execute->click();
        d.execute->click();
        EXPECT_EQ(beeps, before + 2) << "one beep an instruction";
        EXPECT_EQ(lines(d.after_lists[0]).value(1), " A=05");
        EXPECT_EQ(lines(d.after_lists[0]).value(2), " B=05    C=00");
        EXPECT_EQ(lines(d.before_lists[0]).value(2), " B=00    C=00");
        // LD A,5 takes two bytes (8000-8001) and LD B,A one (8002), so two steps end at 8003.
        EXPECT_EQ(lines(d.after_lists[2]).value(0), "        PC=8003");
        EXPECT_TRUE(lines(d.messages).contains("Executing Command..."));
        // The block's first row is 7FFF, so 8003 is row 4.
        EXPECT_EQ(d.memory_list->currentRow(), 0x8003 - 0x7FFF);
        EXPECT_EQ(d.messages->count(), 9);

        // Free run: the timer steps until HALT.
        d.free_run->click();
        EXPECT_TRUE(d.free_run->isChecked());
        EXPECT_FALSE(d.single_step->isChecked());
        EXPECT_TRUE(d.free_run_timer.isActive());
        EXPECT_EQ(d.free_run_timer.interval(), 6000);
        d.execute->click();
        // Called directly, so the test need not wait out the 6000 ms interval.
        d.tick();
        EXPECT_EQ(lines(d.after_lists[2]).value(0), "        PC=8004");
        EXPECT_EQ(int32_t{cpu.running}, 0) << "HALT stopped it";
        d.halt->click();
        EXPECT_EQ(lines(d.messages).last(), "Emulator is currently inactive.");
    };
    run("ORG 8000H\nLD A,5\nLD B,A\nHALT\n", u);
}

TEST_F(runtime_window, alter_registers_and_set_up) {
    user u;
    int altered = 0;
    u.alter = [&](alter_registers_dialog& d) {
        ++altered;
        EXPECT_EQ(d.boxes[0]->text(), "00");
        d.boxes[0]->setText("7F");
        d.boxes[7]->setText("C1");  // F
        d.boxes[3]->setText("1G");  // D
        d.done->click();
        // A's 7F is valid, but one bad box keeps every value from being stored, and the dialog
        // stays open for another try.
        EXPECT_EQ(shown_texts(), std::vector<QString>{"Register D Not Valid!"});
        EXPECT_EQ(cpu.a, 0) << "nothing stored";
        // Surrounding spaces are accepted and a single digit will do: D becomes 04.
        d.boxes[3]->setText(" 4 ");
        d.done->click();
    };
    u.set_up = [](run_setup_dialog& d) {
        EXPECT_TRUE(d.slow->isChecked());
        EXPECT_TRUE(d.active->isChecked());
        d.fast->click();
        d.active->click();
        EXPECT_TRUE(d.fast->isChecked());
        EXPECT_FALSE(d.slow->isChecked());
        EXPECT_FALSE(d.active->isChecked());
        d.done->click();
    };
    u.run = [&](runtime_dialog& d) {
        d.registers->click();
        EXPECT_EQ(altered, 1);
        EXPECT_EQ(lines(d.after_lists[0]).value(1), " A=7F");
        EXPECT_EQ(lines(d.after_lists[0]).value(3), " D=04    E=00");
        // F is C1, 1100 0001: bits 7 and 6 give the two leading ones, bit 0 the last.
        EXPECT_EQ(lines(d.after_lists[2]).value(6), "  1  1   0    0     0   1");
        d.set_up->click();
        EXPECT_EQ(lines(d.messages).last(), "Memory tracking is inactive.");
        EXPECT_EQ(d.free_run_timer.interval(), 1000);
        d.show_binary->click();
        // The altered A, 7F, in binary.
        EXPECT_EQ(lines(d.messages).value(2), "Register A: 0111 1111 ");
    };
    run("NOP\n", u);
    // Read after the dialog has closed: the set-up lives in the window's state, not in the dialog.
    EXPECT_EQ(window->state.runtime.free_run_interval, 1000) << "kept for the program's run";
    EXPECT_FALSE(window->state.runtime.memory_tracking);
}

}  // namespace
}  // namespace editor_ui
