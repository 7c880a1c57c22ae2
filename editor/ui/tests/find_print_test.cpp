// Find and replace through their boxes, and printing to a PDF file.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <functional>
#include <optional>
#include <vector>

#include "editor/ui/find_box.h"
#include "editor/ui/print_job.h"
#include "editor/ui/tests/editor_fixture.h"
#include "files/tests/failing_calls.h"
#include "files/tests/file_size_limit.h"
#include "platform/tests/typed_print_names.h"
#include "platform/text_printing.h"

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

// The box opens with the last find text selected, and after any of its
// messages the keyboard is back in the box with the text selected, so that
// the next term typed replaces it there and never lands in the source.
TEST_F(editor_fixture, the_find_box_keeps_the_keyboard_after_its_messages) {
    struct message_case {
        const char* name;
        command opens;
        QPushButton* find_box::*pressed;  // null: a refused paste into the find field
        bool full;                        // a text at its limit, which LD by LDX would pass
    };
    const message_case cases[] = {
        {"Find Next misses", command::CMD_FIND, &find_box::find_next, false},
        {"Replace misses", command::CMD_REPLACE, &find_box::replace, false},
        {"Replace All misses", command::CMD_REPLACE, &find_box::replace_all, false},
        {"Replace All past the limit", command::CMD_REPLACE, &find_box::replace_all, true},
        {"a refused paste", command::CMD_FIND, nullptr, false},
    };
    window->show();
    for (const message_case& c : cases) {
        const std::string before =
            c.full ? "LD" + std::string(static_cast<std::size_t>(source_edit::text_limit) - 2, ' ') : "LD A,1\r\n";
        window->edit_window->set_bytes(before);
        window->state.search.find_text = "LD";
        shown.clear();
        window->edit_window->select_range(0, 0);
        window->run(c.opens);
        find_box* box = window->search_box();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box)) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), box->find_what) << c.name;
        EXPECT_EQ(box->find_what->selectedText(), "LD") << c.name << ": the last find text, selected";
        if (c.pressed) {
            box->find_what->setText(c.full ? "LD" : "HALT");
            if (c.full) box->replace_with->setText("LDX");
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
        EXPECT_TRUE(text() == before) << c.name;
        box->cancel->click();
        platform::FlushDeferredDeletes();
    }
}

// The find and replace boxes hold one line: a paste or a drop keeps the text
// before its first line break, so that what is searched for and put in is
// what the edit text gets. A drop that was cut short copies, so that a text
// moved from elsewhere keeps what the box did not take.
TEST_F(editor_fixture, the_find_boxes_keep_the_first_line_of_a_paste_or_drop) {
    struct pasted_case {
        const char* pasted;
        const char* kept;
    };
    const pasted_case pastes[] = {
        {"X\r\nY", "X"}, {"X\nY", "X"},    {"X\rY", "X"},        {"\r\nY", ""},
        {"XY\r", "XY"},  {"XY\n\n", "XY"}, {"X\r\n\u20AC", "X"}, {"XY", "XY"},
    };
    struct paste_way {
        const char* name;
        std::function<void(QLineEdit*, const QString&)> paste;
    };
    const paste_way ways[] = {
        {"Ctrl+V",
         [](QLineEdit* box, const QString& t) {
             QApplication::clipboard()->setText(t);
             QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         }},
        {"Shift+Ins",
         [](QLineEdit* box, const QString& t) {
             QApplication::clipboard()->setText(t);
             QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"Paste of the box's menu",
         [](QLineEdit* box, const QString& t) {
             QApplication::clipboard()->setText(t);
             box->paste();
         }},
        {"a drop",
         [](QLineEdit* box, const QString& t) {
             QMimeData data;
             data.setText(t);
             // At the box's right end, with Shift, which asks for a move.
             const QPoint at(box->width() - 1, box->height() / 2);
             QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
             QApplication::sendEvent(box, &enter);
             QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
             EXPECT_EQ(drop.proposedAction(), Qt::MoveAction);
             QApplication::sendEvent(box, &drop);
             EXPECT_TRUE(drop.isAccepted());
             EXPECT_EQ(drop.dropAction(),
                       t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n')) ? Qt::CopyAction : Qt::MoveAction)
                 << t.toStdString();
         }},
    };
    window->run(command::CMD_REPLACE);
    find_box* box = window->search_box();
    for (QLineEdit* field : {box->find_what, box->replace_with})
        for (const paste_way& way : ways)
            for (const pasted_case& p : pastes) {
                field->setText("LD");
                way.paste(field, QString::fromUtf8(p.pasted));
                QCoreApplication::processEvents();
                EXPECT_EQ(field->text().toStdString(), std::string("LD") + p.kept) << way.name << ": " << p.pasted;
            }
    EXPECT_TRUE(shown.empty());

    // A line end pasted as the text to find finds nothing and changes nothing.
    window->edit_window->set_bytes("A\r\nB\r\n");
    window->state.source_modified = false;
    window->edit_window->select_range(0, 0);
    box->find_what->clear();
    box->replace_with->clear();
    QApplication::clipboard()->setText(QStringLiteral("\r"));
    box->find_what->paste();
    box->replace_all->click();
    EXPECT_EQ(shown_texts(), std::vector<QString>{"Text not found."});
    EXPECT_EQ(text(), "A\r\nB\r\n");
    EXPECT_FALSE(window->state.source_modified);
    // A replacement pasted with a line break puts in its first line only,
    // and the text then is what the replacement worked out.
    box->find_what->setText("B");
    QApplication::clipboard()->setText(QStringLiteral("X\rY"));
    box->replace_with->paste();
    box->replace_all->click();
    EXPECT_EQ(text(), "A\r\nX\r\n");
    box->cancel->click();
    platform::FlushDeferredDeletes();
}

class printing : public editor_fixture {
protected:
    enum class ending { finished, cancelled, cut_short };

    // Prints to the file target through the print command; the job is
    // cancelled at once, or its pages are cut short by a file size limit,
    // when asked.
    void print_to(const std::string& target, ending how) {
        platform::ScopedHook<platform::PrinterDialogRunner> dialog(
            platform::SetPrinterDialogRunner, [&](QPrinter& p, long) {
                // The dialog offers one collated copy.
                EXPECT_EQ(p.copyCount(), 1);
                EXPECT_TRUE(p.collateCopies());
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(QString::fromStdString(target));
                p.setCopyCount(copies);
                return true;
            });
        if (how == ending::cancelled)
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<print_cancel_box*>(w)) box->cancel->click();
            });
        std::optional<tessera::files::FileSizeLimit> limit;
        if (how == ending::cut_short) limit.emplace(2048);
        window->run(command::CMD_PRINT);
    }
    // Prints to a PDF file; returns its page count (0 when none was written).
    int print(bool cancel_at_once = false) {
        const QString pdf = QString::fromStdString(path("out.pdf"));
        QFile::remove(pdf);
        print_to(pdf.toStdString(), cancel_at_once ? ending::cancelled : ending::finished);
        QFile f(pdf);
        if (!f.open(QIODevice::ReadOnly)) return 0;
        const QByteArray bytes = f.readAll();
        return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                                bytes.count("/Type /Page/") + bytes.count("/Type /Page "));
    }
    void type_lines(int count) {
        std::string source;
        for (int i = 0; i < count; ++i) source += " NOP ; line " + std::to_string(i) + "\r\n";
        window->edit_window->set_bytes(source);
    }
    // The print command as the user reaches it through the real print
    // dialog, which proposes a file beside the file opened last.
    platform::PrintCommand print_command() {
        return {[this](const QString& folder) {
                    const std::string file = folder.toStdString() + "/prog.asm";
                    write(file, " NOP\r\n");
                    paths = {file};
                    EXPECT_TRUE(window->run(command::CMD_OPEN));
                },
                [this] { window->run(command::CMD_PRINT); },
                [](const QString&) {
                    return QStringLiteral("Unable to print file prog.asm.\n(The file name or its path is too long)");
                }};
    }
    int copies = 1;
};

TEST_F(printing, pages_follow_the_line_count) {
    type_lines(200);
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

TEST_F(printing, a_finished_print_replaces_the_file) {
    type_lines(10);
    const std::string target = path("listing.pdf");
    write(target, "old bytes");
    std::filesystem::create_hard_link(target, path("second name"));
    print_to(target, ending::finished);
    EXPECT_TRUE(read(target).starts_with("%PDF"));
    EXPECT_TRUE(read(path("second name")) == "old bytes") << "a new file took the name, as a save makes it";
    EXPECT_TRUE(shown.empty());
}

TEST_F(printing, a_cancelled_or_failed_print_leaves_the_file_as_it_was) {
    type_lines(300);
    struct ending_case {
        const char* name;
        ending how;
        std::vector<QString> warnings;
    };
    const ending_case cases[] = {
        {"cancelled", ending::cancelled, {}},
        {"cut short by a file size limit",
         ending::cut_short,
         {"Unable to print file NONAME.\n(The file is too large)"}},
    };
    const std::string target = path("listing.pdf");
    for (const ending_case& c : cases) {
        write(target, "old bytes");
        shown.clear();
        print_to(target, c.how);
        EXPECT_TRUE(read(target) == "old bytes") << c.name;
        EXPECT_EQ(shown_texts(), c.warnings) << c.name;
        EXPECT_TRUE(window->isEnabled()) << c.name;
    }
}

TEST_F(printing, a_save_or_print_past_the_file_size_limit_is_refused_and_the_program_runs_on) {
    // A file of 6,000 bytes under a limit of 5 KB, as for a user who works
    // under "ulimit -f 5", in a process that started as the program does.
    std::string old;
    for (int i = 0; i < 600; ++i) old += " LD A,123\r\n";
    write(path("big.asm"), old);
    write(path("big.pdf"), "old pages");
    std::filesystem::create_directory(path("temporary"));
    tessera::files::ExpectToRunOnUnderSizeLimit(
        5 * 1024,
        [&] {
            ::setenv("TMPDIR", path("temporary").c_str(), 1);
            paths = {path("big.asm")};
            EXPECT_TRUE(window->run(command::CMD_OPEN));
            type("NOP\n");
            EXPECT_FALSE(window->run(command::CMD_SAVE));
            print_to(path("big.pdf"), ending::finished);
            EXPECT_EQ(shown_texts(), (std::vector<QString>{"Unable to save file big.asm.\n(The file is too large)",
                                                           "Unable to print file big.asm.\n(The file is too large)"}));
            EXPECT_TRUE(window->state.source_modified);
            EXPECT_EQ(text(), "NOP\r\n" + old);
            EXPECT_TRUE(window->isEnabled());
            EXPECT_TRUE(read(path("big.asm")) == old);
            EXPECT_EQ(read(path("big.pdf")), "old pages");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("")), {}), 3) << "no temporary file left";
            EXPECT_TRUE(std::filesystem::is_empty(path("temporary"))) << "nor the print's temporary folder";
        },
        path(""));
}

// A save or a print to a file that fails says why under its message, as
// the file layer meets it: a file that the user may not write, a full
// disk, the file size limit, a name too long, something that is no plain
// file. Each reason comes as the disk or the folder would give it, in a
// process of its own (the failing system call or the limit stays for the
// process's life); the files keep their bytes.
TEST_F(printing, a_failed_save_or_print_tells_why) {
    if (!tessera::files::CanFailCalls()) GTEST_SKIP() << "system calls cannot be made to fail here";
    struct failing_call {
        long call;
        int error;
    };
    struct reason_case {
        const char* reason;
        std::string name;  // of the file saved, and of the file printed to with ".pdf"
        std::vector<failing_call> failing;
        rlim_t size_limit;
    };
    const reason_case cases[] = {
        {"No permission to write the file or its folder",
         "kept",
         {{__NR_faccessat, EACCES}, {__NR_faccessat2, EACCES}},
         RLIM_INFINITY},
        {"The disk is full", "full", {{__NR_fsync, ENOSPC}}, RLIM_INFINITY},
        // So many pages that the printer fails at one of them.
        {"The file is too large", "large", {}, 5 * 1024},
        {"The file name or its path is too long", std::string(252, 'n'), {}, RLIM_INFINITY},
        {"Not a plain file", "pipe", {}, RLIM_INFINITY},
    };
    type_lines(1500);
    const std::string typed = text();
    for (const reason_case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A folder of its own, which the process removes as it ends.
        const std::string folder = path(c.name.substr(0, 8));
        std::filesystem::create_directory(folder);
        const std::string source = folder + "/" + c.name + ".asm", pages = folder + "/" + c.name + ".pdf";
        if (c.name == "pipe") {
            ::mkfifo(source.c_str(), 0600);
            ::mkfifo(pages.c_str(), 0600);
        } else {
            write(source, "old text");
            write(pages, "old pages");
        }
        tessera::files::ExpectToRunOnUnderSizeLimit(
            c.size_limit,
            [&] {
                for (const failing_call& f : c.failing) ASSERT_TRUE(tessera::files::FailCalls(f.call, f.error));
                paths = {source};
                EXPECT_FALSE(window->run(command::CMD_SAVE_AS));
                print_to(pages, ending::finished);
                const std::string why = std::string("\n(") + c.reason + ")";
                EXPECT_EQ(shown_texts(),
                          (std::vector<QString>{QString::fromStdString("Unable to save file " + c.name + ".asm." + why),
                                                QString::fromStdString("Unable to print file NONAME." + why)}));
                EXPECT_EQ(text(), typed);
                EXPECT_TRUE(window->state.source_modified);
                std::error_code unreadable;
                if (std::filesystem::is_regular_file(source, unreadable)) {
                    EXPECT_EQ(read(source), "old text");
                    EXPECT_EQ(read(pages), "old pages");
                }
            },
            folder);
    }
}

// After a print that failed, and its message, the text has the keyboard, as
// after one that worked: the next key typed goes into it.
TEST_F(printing, after_a_failed_print_the_text_takes_the_next_key) {
    ASSERT_EQ(::mkfifo(path("pipe.pdf").c_str(), 0600), 0);
    type("NOP\n");
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
    window->edit_window->setFocus();
    print_to(path("pipe.pdf"), ending::finished);
    EXPECT_EQ(shown_texts(), std::vector<QString>{"Unable to print file NONAME.\n(Not a plain file)"});
    static_cast<void>(QTest::qWaitFor([this] { return QApplication::focusWidget() == window->edit_window; }, 1000));
    QWidget* keyboard = QApplication::focusWidget();
    ASSERT_NE(keyboard, nullptr);
    QTest::keyClick(keyboard, Qt::Key_X);
    EXPECT_EQ(text(), "NOP\r\nx");
}

// Without a printer, each print proposes a PDF file in a folder that is
// there, for the print dialog refuses any other: beside the open file; for
// an untitled text, or a file whose folder is gone, in the current folder;
// failing that, in the home folder. The user's account is new: its home
// has no documents folder.
TEST_F(printing, a_print_to_a_file_is_proposed_in_a_folder_that_is_there) {
    if (platform::PrinterAvailable()) GTEST_SKIP() << "a printer is set up; the dialog prints to it";
    const platform::NewUserFolders user(QString::fromStdString(path("user")));

    const auto open = [this](const std::string& file) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        write(file, " NOP\r\n");
        paths = {file};
        ASSERT_TRUE(window->run(command::CMD_OPEN));
    };
    struct proposal_case {
        const char* name;
        std::function<void()> since;  // what the user did since the last print
        std::string folder;           // where the proposed file is
        const char* file;
    };
    const proposal_case cases[] = {
        {"an opened file", [&] { open(path("sources/prog.asm")); }, path("sources"), "prog.asm.pdf"},
        {"another file opened", [&] { open(path("more/other.asm")); }, path("more"), "other.asm.pdf"},
        {"an untitled text", [&] { window->run(command::CMD_NEW); }, path("user/work"), "NONAME.pdf"},
        {"a file whose folder was removed",
         [&] {
             open(path("gone/left.asm"));
             std::filesystem::remove_all(path("gone"));
         },
         path("user/work"), "left.asm.pdf"},
        {"the current folder removed too", [&] { std::filesystem::remove_all(path("user/work")); }, path("user/home"),
         "left.asm.pdf"},
    };
    for (const proposal_case& c : cases) {
        c.since();
        QString proposed;
        {
            // The user prints to a file of another name elsewhere.
            const platform::ScopedHook dialog(platform::SetPrinterDialogRunner, [&](QPrinter& p, long) {
                proposed = p.outputFileName();
                p.setOutputFileName(QString::fromStdString(path("chosen.pdf")));
                return true;
            });
            window->run(command::CMD_PRINT);
        }
        const QFileInfo file(proposed);
        EXPECT_TRUE(file.dir().exists()) << c.name << ": " << proposed.toStdString();
        EXPECT_EQ(QFileInfo(file.absolutePath()).canonicalFilePath().toStdString(),
                  QFileInfo(QString::fromStdString(c.folder)).canonicalFilePath().toStdString())
            << c.name;
        EXPECT_EQ(file.fileName().toStdString(), c.file) << c.name;
    }
    EXPECT_TRUE(shown.empty());
}

// A name typed into the print dialog means one file: a relative name the
// file of that name beside the file proposed, "~/" the home folder. That
// file is the one asked about and printed to, and no other file changes; a
// name too long is refused with the reason a save gives.
TEST_F(printing, a_typed_name_is_one_file_for_the_check_the_question_and_the_print) {
    if (platform::PrinterAvailable()) GTEST_SKIP() << "a printer is set up; the dialog prints to it";
    platform::CheckTypedPrintNames(print_command());
}

// A full temporary folder does not keep a print from a folder with room.
TEST_F(printing, a_print_is_made_beside_its_file_when_the_temporary_folder_is_full) {
    if (platform::PrinterAvailable()) GTEST_SKIP() << "a printer is set up; the dialog prints to it";
    platform::CheckPrintWithTheTemporaryFolderFull(print_command());
}

TEST_F(printing, a_device_is_never_removed) {
    // A node of the null device, as the administrator may print to one.
    const std::string node = path("null");
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "device nodes cannot be made here; run as the administrator";
    type_lines(10);
    struct ending_case {
        const char* name;
        ending how;
        std::vector<QString> warnings;
    };
    const ending_case cases[] = {
        {"cancelled", ending::cancelled, {}},
        // A device does not take pages in place of a file, as a save does not.
        {"finished", ending::finished, {"Unable to print file NONAME.\n(Not a plain file)"}},
    };
    for (const ending_case& c : cases) {
        shown.clear();
        print_to(node, c.how);
        struct stat st {};
        ASSERT_EQ(::lstat(node.c_str(), &st), 0) << c.name;
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << c.name;
        EXPECT_EQ(st.st_rdev, ::makedev(1, 3)) << c.name;
        EXPECT_EQ(shown_texts(), c.warnings) << c.name;
    }
}

}  // namespace
}  // namespace editor_ui
