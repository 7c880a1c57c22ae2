// Find and replace through their boxes, and printing to a PDF file.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "editor/ui/find_box.h"
#include "editor/ui/print_job.h"
#include "editor/ui/tests/editor_fixture.h"

namespace editor_ui {
namespace {

TEST_F(editor_fixture, find_selects_each_hit_then_reports_a_miss) {
    type("LD A,1\nld a,2\nLD B,3\n");
    window->edit_window->select_range(0, 0);
    ASSERT_TRUE(window->run(command::CMD_FIND));
    find_box* box = window->search_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->replace_with, nullptr);
    for (command id : {command::CMD_FIND, command::CMD_FIND_NEXT, command::CMD_REPLACE})
        EXPECT_FALSE(window->enabled(id)) << "grayed while the box is up";
    box->find_what->setText("LD");
    box->find_next->click();
    EXPECT_EQ(window->edit_window->selection_start(), 0);
    box->find_next->click();
    EXPECT_EQ(window->edit_window->selection_start(), 16) << "ld is not LD; CR LF counts two";
    EXPECT_EQ(window->edit_window->textCursor().selectedText(), "LD");
    box->find_next->click();
    EXPECT_EQ(shown_texts(), std::vector<QString>{"Text not found."});
    EXPECT_EQ(window->edit_window->selection_start(), 16) << "a miss keeps the selection";
    box->cancel->click();
    platform::FlushDeferredDeletes();
    EXPECT_EQ(window->search_box(), nullptr);
    EXPECT_TRUE(window->enabled(command::CMD_FIND));

    // Find Next repeats the last text from the selection's end.
    window->edit_window->select_range(0, 0);
    EXPECT_TRUE(window->run(command::CMD_FIND_NEXT));
    EXPECT_EQ(window->edit_window->selection_start(), 0);
}

TEST_F(editor_fixture, replace_all_goes_on_after_the_inserted_text) {
    struct replace_case {
        const char* text;
        const char* find;
        const char* with;
        bool all;
        const char* result;
    };
    const replace_case cases[] = {
        {"xAy", "A", "AA", true, "xAAy"},
        {"A,A\r\nA", "A", "B", true, "B,B\r\nB"},
        {"A,A", "A", "B", false, "B,A"},
    };
    for (const replace_case& c : cases) {
        window->edit_window->set_bytes(c.text);
        window->edit_window->select_range(0, 0);
        window->run(command::CMD_REPLACE);
        find_box* box = window->search_box();
        ASSERT_NE(box->replace_with, nullptr);
        box->find_what->setText(c.find);
        box->replace_with->setText(c.with);
        (c.all ? box->replace_all : box->replace)->click();
        EXPECT_EQ(text(), c.result) << c.text;
        box->cancel->click();
        platform::FlushDeferredDeletes();
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(window->state.search.replace_text, "B") << "kept for the next box";
}

class replacing : public editor_fixture {
protected:
    // Replaces (or replaces all) from the start of the text through the
    // replace box, as the user would.
    void replace(const char* find, const char* with, bool all) {
        window->edit_window->select_range(0, 0);
        window->run(command::CMD_REPLACE);
        find_box* box = window->search_box();
        ASSERT_NE(box, nullptr);
        box->find_what->setText(find);
        box->replace_with->setText(with);
        (all ? box->replace_all : box->replace)->click();
        box->cancel->click();
        platform::FlushDeferredDeletes();
    }
};

// Replace All is undone by one Undo, and every line keeps its own line end.
TEST_F(replacing, replace_all_is_one_step_of_undo) {
    const std::string file = "LD A,1\nLD B,2\r\nLD C,3\rLD D,4\n";
    window->edit_window->set_bytes(file);
    window->edit_window->moveCursor(QTextCursor::End);
    type(";");
    replace("LD", "ld", true);
    EXPECT_EQ(text(), "ld A,1\nld B,2\r\nld C,3\rld D,4\n;");
    EXPECT_EQ(window->edit_window->selection_start(), 24) << "after the last inserted text";
    EXPECT_EQ(window->state.search.search_position, 24);
    EXPECT_TRUE(window->run(command::CMD_UNDO));
    EXPECT_EQ(text(), file + ";");
    EXPECT_TRUE(window->run(command::CMD_UNDO));
    EXPECT_EQ(text(), file);
    EXPECT_TRUE(shown.empty());
}

// A replacement that would grow the text past the limit of typing changes
// nothing and says "Editor is full."; one that keeps the size goes through.
TEST_F(replacing, replacements_stop_at_the_text_limit) {
    struct limit_case {
        const char* name;
        int size;  // of the text before
        const char* find;
        const char* with;
        bool all;
        bool full;
        const char* head;  // of the text after
    };
    const limit_case cases[] = {
        {"Replace to the limit", source_edit::text_limit - 1, "A", "AA", false, false, "AA,A "},
        {"Replace past the limit", source_edit::text_limit, "A", "AA", false, true, "A,A  "},
        {"Replace All past the limit", source_edit::text_limit - 1, "A", "AA", true, true, "A,A  "},
        {"Replace All of the same size", source_edit::text_limit, "A", "B", true, false, "B,B  "},
    };
    for (const limit_case& c : cases) {
        shown.clear();
        const std::string before = "A,A" + std::string(static_cast<std::size_t>(c.size) - 3, ' ');
        window->edit_window->set_bytes(before);
        replace(c.find, c.with, c.all);
        EXPECT_EQ(shown_texts(), c.full ? std::vector<QString>{"Editor is full."} : std::vector<QString>{}) << c.name;
        EXPECT_EQ(text().substr(0, 5), c.head) << c.name;
        if (c.full) {
            EXPECT_TRUE(text() == before) << c.name << ": nothing changed";
            EXPECT_EQ(window->edit_window->selection_end(), 0) << c.name << ": the selection stays";
        }
    }
}

TEST_F(editor_fixture, alt_letters_of_the_labels_move_to_their_boxes) {
    window->show();
    window->run(command::CMD_REPLACE);
    find_box* box = window->search_box();
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    struct key_case {
        const char* name;
        Qt::Key key;
        QLineEdit* target;
    };
    for (const key_case& k :
         {key_case{"Alt+P", Qt::Key_P, box->replace_with}, key_case{"Alt+N", Qt::Key_N, box->find_what}}) {
        box->cancel->setFocus();
        QTest::keyClick(box->cancel, k.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), k.target) << k.name;
    }
    box->cancel->click();
}

class printing : public editor_fixture {
protected:
    // Prints to a PDF file; returns its page count (0 when none was written).
    int print(bool cancel_at_once = false) {
        const QString pdf = QString::fromStdString(path("out.pdf"));
        QFile::remove(pdf);
        platform::ScopedHook<platform::PrinterDialogRunner> dialog(platform::SetPrinterDialogRunner,
                                                                   [&](QPrinter& p, long) {
                                                                       // The dialog offers one collated copy.
                                                                       EXPECT_EQ(p.copyCount(), 1);
                                                                       EXPECT_TRUE(p.collateCopies());
                                                                       p.setOutputFormat(QPrinter::PdfFormat);
                                                                       p.setOutputFileName(pdf);
                                                                       p.setCopyCount(copies);
                                                                       return true;
                                                                   });
        if (cancel_at_once)
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<print_cancel_box*>(w)) box->cancel->click();
            });
        window->run(command::CMD_PRINT);
        QFile f(pdf);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        const QByteArray bytes = f.readAll();
        return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                                bytes.count("/Type /Page/") + bytes.count("/Type /Page "));
    }
    int copies = 1;
};

TEST_F(printing, pages_follow_the_line_count) {
    std::string source;
    for (int i = 0; i < 200; ++i) source += " NOP ; line " + std::to_string(i) + "\r\n";
    window->edit_window->set_bytes(source);
    const int pages = print();
    EXPECT_GE(pages, 2);
    copies = 2;
    EXPECT_EQ(print(), 2 * pages);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(printing, empty_text_and_cancelled_job_print_nothing_silently) {
    EXPECT_EQ(print(), 0);
    type("NOP\n");
    EXPECT_EQ(print(true), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(printing, a_font_without_room_fails_with_the_warning) {
    type("NOP\n");
    window->print_font.setPointSize(3000);
    EXPECT_EQ(print(), 0);
    EXPECT_EQ(shown_texts(), std::vector<QString>{"Unable to print file NONAME."});
}

}  // namespace
}  // namespace editor_ui
