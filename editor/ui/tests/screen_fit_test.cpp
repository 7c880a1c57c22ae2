// The dialogs on small and large screens, and their keys: every dialog fits
// a 640x480 screen with every control in reach, the runtime shows whole on
// a large screen and its log and registers whole on 800x600, a taller
// runtime shows more whole memory rows, Tab follows the work and reaches
// every list, the lists scroll with their keys, an assembly's outcome is in
// view, and the memory list's header stands over its columns.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "editor/ui/about_dialog.h"
#include "editor/ui/assembler_dialog.h"
#include "editor/ui/find_box.h"
#include "editor/ui/print_job.h"
#include "editor/ui/runtime_dialog.h"
#include "editor/ui/runtime_dialogs.h"
#include "editor/ui/tests/editor_fixture.h"
#include "platform/screen_fit.h"

namespace editor_ui {
namespace {

class dialogs : public editor_fixture {
protected:
    void SetUp() override {
        editor_fixture::SetUp();
        cpu.memory_map = window->state.memory_map.data();
    }
    // The runtime dialog over an assembly of source, started at its first
    // origin.
    std::unique_ptr<runtime_dialog> runtime(const char* source = "NOP\n") {
        type(source);
        window->run(command::CMD_ASSEMBLE);
        window->assembler_box()->tick();
        window->state.runtime.current_address = window->state.assembler.org_table.back();
        return std::make_unique<runtime_dialog>(*window, cpu);
    }
    // Shows d fitted into area, as it fits itself into its screen.
    static void fit_and_show(QDialog& d, const QRect& area) {
        d.show();
        if (auto* r = qobject_cast<runtime_dialog*>(&d))
            r->fit_to(area);
        else
            platform::FitToArea(d, area);
        d.layout()->activate();
    }
    // How many whole rows of list show.
    static int shown_rows(const QListWidget* list) { return list->viewport()->height() / list->sizeHintForRow(0); }
    // The row at the top of list's view.
    static int top_row(const QListWidget* list) { return list->indexAt(QPoint(1, 1)).row(); }
    // Whether row of list shows whole in its view.
    static bool row_in_view(const QListWidget* list, int row) {
        return list->viewport()->rect().contains(list->visualItemRect(list->item(row)));
    }
    // The widgets that hold the focus from first on, as Tab moves it
    // count - 1 times.
    static std::vector<QWidget*> tab_from(QWidget* first, std::size_t count) {
        first->setFocus();
        std::vector<QWidget*> visited = {QApplication::focusWidget()};
        while (visited.size() < count) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
        }
        return visited;
    }
    // The assembler dialog after an assembly of source, fitted into screen.
    assembler_dialog* assembled(const QString& source, const QRect& screen) {
        type(source);
        window->run(command::CMD_ASSEMBLE);
        assembler_dialog* box = window->assembler_box();
        fit_and_show(*box, screen);
        box->tick();
        QApplication::processEvents();
        return box;
    }
};

// A source of n lines that all fail.
QString failing_lines(int n) {
    QString source;
    for (int k = 0; k < n; ++k) source += QStringLiteral("LD Q,%1\n").arg(k);
    return source;
}

// Whether w shows inside d, or inside a scroll area of d that brings it
// into view.
bool in_reach(const QWidget& w, const QDialog& d) {
    for (const QWidget* p = w.parentWidget(); p && p != &d; p = p->parentWidget())
        if (auto* area = qobject_cast<const QScrollArea*>(p))
            return area->widget()->rect().contains(QRect(w.mapTo(area->widget(), QPoint()), w.size())) &&
                   in_reach(*area, d);
    return d.rect().contains(QRect(w.mapTo(&d, QPoint()), w.size()));
}

TEST_F(dialogs, every_dialog_fits_a_640x480_screen_with_every_control_in_reach) {
    const QRect screen(0, 0, 640, 480);
    struct dialog_case {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    };
    const std::vector<dialog_case> cases = {
        {"Z80 Runtime", [&] { return runtime(); }},
        {"assembler",
         [&] {
             if (!window->assembler_box()) window->run(command::CMD_ASSEMBLE);
             return std::unique_ptr<QDialog>(window->assembler_box());
         }},
        {"Alter Registers", [&] { return std::make_unique<alter_registers_dialog>(window.get(), cpu); }},
        {"set-up", [&] { return std::make_unique<run_setup_dialog>(window.get(), window->state.runtime); }},
        {"origin choice",
         [&] {
             return std::make_unique<org_choice_dialog>(window.get(), window->state.assembler.org_table,
                                                        window->state.runtime);
         }},
        {"About", [&] { return std::make_unique<about_dialog>(window.get()); }},
        {"find", [&] { return std::make_unique<find_box>(window.get(), false, QString(), QString()); }},
        {"replace", [&] { return std::make_unique<find_box>(window.get(), true, QString(), QString()); }},
        {"printing", [&] { return std::make_unique<print_cancel_box>(QStringLiteral("NONAME")); }},
    };
    for (const dialog_case& c : cases) {
        const std::unique_ptr<QDialog> d = c.make();
        fit_and_show(*d, screen);
        EXPECT_TRUE(screen.contains(d->frameGeometry())) << c.name << ": " << d->width() << "x" << d->height();
        for (QWidget* w : d->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QListWidget*>(w) || qobject_cast<QProgressBar*>(w);
            if (!control || !w->isVisibleTo(d.get())) continue;
            EXPECT_TRUE(in_reach(*w, *d)) << c.name << ": " << w->metaObject()->className();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << c.name << ": " << w->metaObject()->className();
        }
        d->hide();
    }
}

TEST_F(dialogs, the_runtime_shows_whole_on_large_screens_and_its_log_and_registers_on_800x600) {
    struct screen_case {
        QRect screen;
        bool commands_under_registers;
        int memory_rows;
    };
    for (const screen_case& c : {screen_case{{0, 0, 1280, 900}, true, 16}, screen_case{{0, 0, 800, 600}, false, 4}}) {
        const auto d = runtime();
        fit_and_show(*d, c.screen);
        const std::string name = std::to_string(c.screen.width()) + "x" + std::to_string(c.screen.height());
        EXPECT_TRUE(c.screen.contains(d->frameGeometry())) << name;
        EXPECT_EQ(shown_rows(d->messages), 9) << name;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_GE(shown_rows(d->before_lists[k]), d->before_lists[k]->count()) << name << " list " << k;
            EXPECT_GE(shown_rows(d->after_lists[k]), d->after_lists[k]->count()) << name << " list " << k;
        }
        EXPECT_GE(shown_rows(d->memory_list), c.memory_rows) << name;
        const int execute_x = d->execute->mapTo(d.get(), QPoint()).x();
        EXPECT_EQ(execute_x < d->memory_list->mapTo(d.get(), QPoint()).x(), c.commands_under_registers) << name;
        if (c.commands_under_registers) {
            EXPECT_EQ(d->size(), d->sizeHint()) << name << ": as large as it asks";
        }
        d->hide();
    }
}

TEST_F(dialogs, a_block_button_shows_its_block_from_the_first_address) {
    const auto d = runtime("ORG 8031H\nNOP\n");
    fit_and_show(*d, {0, 0, 1280, 900});
    ASSERT_EQ(d->memory_list->currentRow(), 0x8031 - 0x7FFF);
    d->block_buttons[8]->click();   // 7FFF-8FFE, the same block
    QApplication::processEvents();  // the list lays out its new rows
    EXPECT_EQ(d->memory_list->indexAt(QPoint(1, 1)).row(), 0);
    EXPECT_TRUE(d->memory_list->selectedItems().isEmpty());
}

TEST_F(dialogs, tab_follows_the_commands_then_the_log_the_registers_the_memory_list_and_its_blocks) {
    const auto d = runtime();
    fit_and_show(*d, {0, 0, 1280, 900});
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    std::vector<QWidget*> expected = {d->single_step, d->execute, d->free_run, d->halt, d->stack,   d->show_binary,
                                      d->registers,   d->origins, d->set_up,   d->done, d->messages};
    expected.insert(expected.end(), d->before_lists.begin(), d->before_lists.end());
    expected.insert(expected.end(), d->after_lists.begin(), d->after_lists.end());
    expected.push_back(d->memory_list);
    for (QPushButton* b : d->block_buttons) expected.push_back(b);
    expected.push_back(d->single_step);
    EXPECT_EQ(tab_from(d->single_step, expected.size()), expected);

    // The memory list scrolls with the keys; Return changes nothing there.
    d->memory_list->setFocus();
    QTest::keyClick(d->memory_list, Qt::Key_PageDown);
    QTest::keyClick(d->memory_list, Qt::Key_PageDown);
    EXPECT_GT(d->memory_list->indexAt(QPoint(1, 1)).row(), 0);
    const QStringList log = lines(d->messages);
    QTest::keyClick(d->memory_list, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(lines(d->messages), log);
    EXPECT_EQ(d->session.memory_lock, -1);
}

TEST_F(dialogs, tab_goes_from_the_errors_to_the_messages_and_the_buttons) {
    assembler_dialog* box = assembled(QStringLiteral("NOP\n"), {0, 0, 1280, 900});
    type(QStringLiteral("HALT\n"));
    box->tick();
    ASSERT_TRUE(box->re_assemble->isEnabled());
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    const std::vector<QWidget*> expected = {box->errors, box->messages, box->ok, box->re_assemble, box->errors};
    EXPECT_EQ(tab_from(box->errors, expected.size()), expected);
    // The list with the focus shows it in its frame, whatever it shows in
    // its rows.
    QTest::keyClick(box->errors, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), box->messages);
    const auto frame_colour = [](QListWidget* list) {
        return list->grab().toImage().pixelColor(0, list->height() / 2);
    };
    const QColor highlight = box->palette().color(QPalette::Highlight);
    EXPECT_EQ(frame_colour(box->messages), highlight);
    EXPECT_NE(frame_colour(box->errors), highlight);
    // Return in a list still presses OK.
    QTest::keyClick(box->errors, Qt::Key_Return);
    EXPECT_TRUE(window->enabled(command::CMD_ASSEMBLE)) << "closed by OK";
}

// Each list without selection scrolls by its keys: a line, a page, its ends.
TEST_F(dialogs, the_report_log_and_register_lists_scroll_with_their_keys) {
    const QRect screen(0, 0, 640, 480);
    struct list_case {
        const char* name;
        std::function<QListWidget*()> list;
    };
    std::unique_ptr<runtime_dialog> d;
    const auto runtime_list = [&](QListWidget* runtime_dialog::*list) {
        return [&, list] {
            d = runtime();
            fit_and_show(*d, screen);
            d->stack->click();  // the log fills up
            return (*d).*list;
        };
    };
    const list_case cases[] = {
        {"Errors", [&] { return assembled(failing_lines(30), screen)->errors; }},
        {"Messages", [&] { return assembled(QStringLiteral("ORG 0FFFFH\nNOP\n").repeated(10), screen)->messages; }},
        {"log", runtime_list(&runtime_dialog::messages)},
        {"Control: After",
         [&] {
             runtime_list (&runtime_dialog::messages)();
             return d->after_lists[2];
         }},
    };
    for (const list_case& c : cases) {
        QListWidget* list = c.list();
        // At its fewest lines, as on the smallest screen, so that it scrolls.
        list->setFixedHeight(list->minimumSizeHint().height());
        list->window()->layout()->activate();
        const int page = shown_rows(list), last_top = list->count() - page;
        ASSERT_GT(last_top, 2) << c.name << ": more lines than it shows";
        list->verticalScrollBar()->setValue(0);
        const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Down, 1},
                                                {Qt::Key_Down, 2},
                                                {Qt::Key_Up, 1},
                                                {Qt::Key_End, last_top},
                                                {Qt::Key_PageUp, last_top - page > 0 ? last_top - page : 0},
                                                {Qt::Key_Home, 0},
                                                {Qt::Key_PageDown, page < last_top ? page : last_top}};
        for (const auto& [key, top] : keys) {
            QTest::keyClick(list, key);
            EXPECT_EQ(top_row(list), top) << c.name << ": key " << QKeySequence(key).toString().toStdString();
        }
        EXPECT_EQ(list->focusPolicy(), Qt::StrongFocus) << c.name;
        if (d) d->hide();
        if (window->assembler_box()) window->assembler_box()->ok->click();
        platform::FlushDeferredDeletes();
    }
}

// After an assembly the Errors list shows its first line and the Messages
// list its last lines, which hold the result, on every screen.
TEST_F(dialogs, an_assembly_leaves_its_first_error_and_its_result_in_view) {
    struct assembly_case {
        QString source;
        const char* first_error;
        const char* result;
    };
    const assembly_case assemblies[] = {
        {failing_lines(30), "Line: 1 -> Syntax Error.", "** Compilation Failure **"},
        {QStringLiteral("LD A,1\nLOOP: DEC A\nJR NZ,LOOP\n"), "No Errors.", "** Compilation Successful **"},
    };
    for (const QRect screen : {QRect(0, 0, 640, 480), QRect(0, 0, 800, 600), QRect(0, 0, 1280, 900)}) {
        for (const assembly_case& a : assemblies) {
            window->edit_window->clear();
            assembler_dialog* box = assembled(a.source, screen);
            const std::string name =
                std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + " " + a.result;
            ASSERT_EQ(box->errors->item(0)->text(), a.first_error) << name;
            EXPECT_TRUE(row_in_view(box->errors, 0)) << name;
            const QStringList report = lines(box->messages);
            ASSERT_TRUE(report.contains(a.result)) << name;
            EXPECT_TRUE(row_in_view(box->messages, report.indexOf(a.result))) << name;
            EXPECT_TRUE(row_in_view(box->messages, box->messages->count() - 1)) << name;
            box->ok->click();
            platform::FlushDeferredDeletes();
        }
    }
}

// A taller runtime dialog gives the memory list a share of the height, and
// the list shows whole rows only.
TEST_F(dialogs, a_taller_runtime_shows_more_whole_memory_rows) {
    for (const QRect screen : {QRect(0, 0, 800, 600), QRect(0, 0, 1280, 900)}) {
        const auto d = runtime();
        fit_and_show(*d, screen);
        const int row = d->memory_list->sizeHintForRow(0);
        const int before = d->memory_list->viewport()->height();
        for (const int taller : {0, 1, 37, 150, 301}) {
            const std::string name = std::to_string(screen.height()) + " + " + std::to_string(taller);
            d->resize(d->width(), d->height() + taller);
            d->layout()->activate();
            QApplication::processEvents();
            const int shown = d->memory_list->viewport()->height();
            EXPECT_EQ(shown % row, 0) << name << ": " << shown << " for rows of " << row;
            EXPECT_GE(shown, before - row + taller / 2) << name;
            d->resize(d->width(), d->height() - taller);
        }
        d->hide();
    }
}

TEST_F(dialogs, return_in_the_assembler_dialog_presses_ok) {
    type("NOP\n");
    window->run(command::CMD_ASSEMBLE);
    assembler_dialog* box = window->assembler_box();
    box->tick();
    box->show();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(window->enabled(command::CMD_ASSEMBLE)) << "closed by OK";
}

// The columns where ink of color begins after a gap of more than a
// character, along the row y of image from x0 to x1.
std::vector<int> word_starts(const QImage& image, int y0, int y1, int x0, int x1, int gap,
                             const std::function<bool(QRgb)>& ink) {
    std::vector<int> starts;
    int last = -gap - 1;
    for (int x = x0; x < x1; ++x) {
        bool inked = false;
        for (int y = y0; y < y1 && !inked; ++y) inked = ink(image.pixel(x, y));
        if (!inked) continue;
        if (x - last > gap) starts.push_back(x);
        last = x;
    }
    return starts;
}

TEST_F(dialogs, the_memory_header_stands_over_its_columns) {
    // Row 1: the row of 7FFFH is selected, in other colours.
    const auto d = runtime("ORG 7FFFH\nDEFB 'A','B'\n");
    fit_and_show(*d, {0, 0, 1280, 900});
    ASSERT_EQ(lines(d->memory_list).value(1), "8000           42           B");
    const QImage image = d->grab().toImage();
    const int gap = 2 * QFontMetrics(d->memory_list->font()).horizontalAdvance(QLatin1Char('0'));
    const QRect header(d->memory_header->mapTo(d.get(), QPoint()), d->memory_header->size());
    const QRect row(
        d->memory_list->viewport()->mapTo(d.get(), d->memory_list->visualItemRect(d->memory_list->item(1)).topLeft()),
        d->memory_list->visualItemRect(d->memory_list->item(1)).size());
    const QRgb background = image.pixel(header.left() + 1, header.top());
    const auto header_words = word_starts(image, header.top(), header.bottom(), header.left(), header.right(), gap,
                                          [background](QRgb p) { return qGray(p) < qGray(background) - 80; });
    const auto row_words = word_starts(image, row.top(), row.bottom(), row.left(), row.right(), gap,
                                       [](QRgb p) { return qGreen(p) > 128 && qRed(p) < 100; });
    ASSERT_EQ(header_words.size(), 3u);
    ASSERT_EQ(row_words.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(header_words[k], row_words[k], 2) << "word " << k;
}

}  // namespace
}  // namespace editor_ui
