// Find and replace through their boxes, and printing to a PDF file.
#include <QApplication>
#include <QClipboard>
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

// The box opens with the last find text selected, and after any of its
// messages the keyboard is back in the box with the text selected, so that
// the next term typed replaces it there and never lands in the source.
TEST_F(editor_fixture, the_find_box_keeps_the_keyboard_after_its_messages) {
    struct message_case {
        const char* name;
        command opens;
        QPushButton* find_box::*pressed;  // null: a refused paste into the find field
    };
    const message_case cases[] = {
        {"Find Next misses", command::CMD_FIND, &find_box::find_next},
        {"Replace misses", command::CMD_REPLACE, &find_box::replace},
        {"Replace All misses", command::CMD_REPLACE, &find_box::replace_all},
        {"a refused paste", command::CMD_FIND, nullptr},
    };
    window->show();
    type("LD A,1\n");
    for (const message_case& c : cases) {
        window->state.search.find_text = "LD";
        shown.clear();
        window->edit_window->select_range(0, 0);
        window->run(c.opens);
        find_box* box = window->search_box();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box)) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), box->find_what) << c.name;
        EXPECT_EQ(box->find_what->selectedText(), "LD") << c.name << ": the last find text, selected";
        if (c.pressed) {
            box->find_what->setText("HALT");
            (box->*c.pressed)->setFocus();
            (box->*c.pressed)->click();
        } else {
            QApplication::clipboard()->setText(QString::fromUtf8("x\u201Cy"));
            box->find_what->paste();
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        ASSERT_TRUE(QTest::qWaitForWindowActive(box)) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), box->find_what) << c.name;
        EXPECT_EQ(box->find_what->selectedText(), box->find_what->text()) << c.name;
        QTest::keyClicks(QApplication::focusWidget(), "LD");
        EXPECT_EQ(box->find_what->text(), "LD") << c.name;
        EXPECT_EQ(text(), "LD A,1\r\n") << c.name;
        box->cancel->click();
        platform::FlushDeferredDeletes();
    }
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
