// The editor's main window: menus, caption, the file commands under their
// rulings (byte-for-byte files, names taken only after success, failures
// reported), the save prompt and the edit commands.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/ui/assembler_dialog.h"
#include "editor/ui/find_box.h"
#include "editor/ui/tests/editor_fixture.h"
#include "files/tests/ordinary_user.h"
#include "platform/tests/real_dialogs.h"

#include <sys/stat.h>
#include <unistd.h>

namespace editor_ui {
namespace {

using platform::MsgResult;

// A CR LF file with a LF line in it and every byte from 80H to FFH.
std::string high_bytes_file() {
    std::string s = "; high bytes\r\n LD A,1\n DB \"";
    for (int b = 0x80; b <= 0xFF; ++b) s += static_cast<char>(b);
    s += "\"\r\n\tNOP\r\n";
    return s;
}

TEST_F(editor_fixture, menus_are_z80menu) {
    // clang-format off
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"&File", {"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save...\tCtrl+S", "Save &As...", "-", "&Print...\tCtrl+P", "-", "E&xit"}},
        {"&Edit", {"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCrtl+l+V", "De&lete\tDel", "-", "&Select All"}},
        {"&Search", {"&Find...\tCtrl+F", "Find &Next\tF3", "R&eplace...\tCtrl+R"}},
        {"&Tools", {"&Assemble...", "-", "&Z80 Runtime..."}},
        {"&Help", {"&Help", "-", "&About..."}},
    };
    // clang-format on
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t m = 0; m < expected.size(); ++m) {
        EXPECT_EQ(menus[m]->text(), expected[m].first);
        QStringList items;
        for (QAction* a : menus[m]->menu()->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(items, expected[m].second) << expected[m].first.toStdString();
    }
    EXPECT_EQ(window->windowTitle(), "Ferrule - NONAME");
    EXPECT_TRUE(window->enabled(command::CMD_ASSEMBLE));
    EXPECT_FALSE(window->enabled(command::CMD_RUNTIME));
}

TEST_F(editor_fixture, open_and_save_round_trip_byte_for_byte) {
    const std::string original = high_bytes_file();
    write(path("high.asm"), original);
    paths = {path("high.asm"), path("copy.asm")};
    ASSERT_TRUE(window->run(command::CMD_OPEN));
    EXPECT_EQ(window->windowTitle(), "Ferrule - high.asm");
    EXPECT_FALSE(window->state.source_modified);
    EXPECT_EQ(window->edit_window->toPlainText().mid(26, 2), QString(QChar(0x80)) + QChar(0x81))
        << "each byte is one character";
    ASSERT_TRUE(window->run(command::CMD_SAVE_AS));
    EXPECT_EQ(read(path("copy.asm")), original);
    EXPECT_EQ(window->windowTitle(), "Ferrule - copy.asm");

    // An edit keeps the other lines' ends; a new line ends in CR LF.
    QTextCursor c = window->edit_window->textCursor();
    c.movePosition(QTextCursor::End);
    window->edit_window->setTextCursor(c);
    type("HALT\n");
    EXPECT_TRUE(window->state.source_modified);
    ASSERT_TRUE(window->run(command::CMD_SAVE));
    EXPECT_EQ(read(path("copy.asm")), original + "HALT\r\n");
    EXPECT_FALSE(window->state.source_modified);
    EXPECT_TRUE(shown.empty());
}

TEST_F(editor_fixture, failed_open_keeps_text_and_name) {
    write(path("mine.asm"), "NOP\r\n");
    write(path("nul.asm"), std::string("NOP\0HALT", 8));
    // A pipe that nobody writes must not make Open wait, and a sparse file
    // of 64 GB is refused from its size alone.
    ASSERT_EQ(::mkfifo(path("pipe.asm").c_str(), 0600), 0);
    std::ofstream(path("big.asm")).flush();
    std::filesystem::resize_file(path("big.asm"), std::uintmax_t{64} << 30);
    ::alarm(20);
    paths = {path("mine.asm")};
    ASSERT_TRUE(window->run(command::CMD_OPEN));
    struct failure {
        std::string file;
        const char* warning;
    };
    for (const failure& f :
         {failure{"nul.asm", "The file nul.asm holds a NUL byte and cannot be edited."},
          failure{"gone.asm", "Unable to open file gone.asm."}, failure{"pipe.asm", "Unable to open file pipe.asm."},
          failure{"big.asm", "The file big.asm is larger than 1 MB and cannot be edited."}}) {
        shown.clear();
        paths = {path(f.file)};
        EXPECT_FALSE(window->run(command::CMD_OPEN)) << f.file;
        EXPECT_EQ(shown_texts(), std::vector<QString>{f.warning}) << f.file;
        EXPECT_EQ(shown.at(0).caption, "Ferrule");
        EXPECT_EQ(shown.at(0).icon, platform::MsgIcon::Exclamation);
        EXPECT_EQ(text(), "NOP\r\n") << f.file;
        EXPECT_EQ(window->windowTitle(), "Ferrule - mine.asm") << f.file;
        EXPECT_EQ(window->state.file_path, path("mine.asm")) << f.file;
    }
    ::alarm(0);
}

TEST_F(editor_fixture, save_writes_through_a_link_and_keeps_a_read_only_file) {
    write(path("target.asm"), "NOP\r\n");
    ASSERT_EQ(::symlink("target.asm", path("link.asm").c_str()), 0);
    paths = {path("link.asm")};
    ASSERT_TRUE(window->run(command::CMD_OPEN));
    type("HALT\n");
    ASSERT_TRUE(window->run(command::CMD_SAVE));
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.asm")));
    EXPECT_EQ(read(path("target.asm")), "HALT\r\nNOP\r\n");

    ::chmod(path("target.asm").c_str(), 0444);
    const tessera::files::OrdinaryUser user;
    type("EI\n");
    EXPECT_FALSE(window->run(command::CMD_SAVE));
    paths = {path("target.asm")};
    EXPECT_FALSE(window->run(command::CMD_SAVE_AS));
    EXPECT_EQ(shown_texts(), (std::vector<QString>{
                                 "Unable to save file link.asm.\n(No permission to write the file or its folder)",
                                 "Unable to save file target.asm.\n(No permission to write the file or its folder)"}));
    EXPECT_EQ(read(path("target.asm")), "HALT\r\nNOP\r\n");
    EXPECT_TRUE(window->state.source_modified);
    EXPECT_EQ(window->state.file_path, path("link.asm"));
    EXPECT_EQ(window->windowTitle(), "Ferrule - link.asm");
}

TEST_F(editor_fixture, failed_save_is_reported_and_keeps_the_name) {
    std::filesystem::create_directory(path("taken.asm"));
    type("NOP\n");
    paths = {path("taken.asm")};
    EXPECT_FALSE(window->run(command::CMD_SAVE));  // untitled: works as Save As
    EXPECT_EQ(shown_texts(), std::vector<QString>{"Unable to save file taken.asm.\n(It is a folder, not a file)"});
    EXPECT_EQ(window->windowTitle(), "Ferrule - NONAME");
    EXPECT_TRUE(window->state.file_path.empty());
    EXPECT_TRUE(window->state.source_modified);
    ASSERT_EQ(file_requests.size(), 1u);
    EXPECT_EQ(file_requests[0].kind, platform::FileDialogRequest::Kind::Save);
    EXPECT_EQ(file_requests[0].defaultExt, "asm");
    EXPECT_EQ(file_requests[0].qtFilters.value(0).toStdString(), "Assembler files (*.asm *.ASM)");
}

// Enter with a name of 256 bytes in the real Open or Save As dialog: the
// dialog takes it, and the command says in its own words that it cannot.
TEST_F(editor_fixture, name_too_long_is_refused_in_the_program_s_words) {
    const std::string too_long(256, 'n');
    const struct {
        command id;
        std::string message;
    } cases[] = {
        {command::CMD_SAVE_AS, "Unable to save file " + too_long + ".asm.\n(The file name or its path is too long)"},
        {command::CMD_OPEN, "Unable to open file " + too_long + ".asm."},
    };
    const platform::ScopedHook real_dialogs(platform::SetFileDialogRunner, platform::FileDialogRunner());
    window->state.file_path = path("start.asm");  // the dialogs open in the test's folder
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        shown.clear();
        EXPECT_TRUE(platform::ActOnModal<QFileDialog>([&] { EXPECT_FALSE(window->run(c.id)); },
                                                      [&](QFileDialog& d) {
                                                          QString refusal;
                                                          EXPECT_TRUE(platform::EnterFileName(
                                                              d, QString::fromStdString(too_long), refusal));
                                                          EXPECT_EQ(refusal.toStdString(), "");
                                                      }))
            << "the dialog was shown";
        EXPECT_EQ(shown_texts(), std::vector<QString>{QString::fromStdString(c.message)});
    }
    EXPECT_EQ(window->state.file_path, path("start.asm"));
}

TEST_F(editor_fixture, save_prompt_answers) {
    struct prompt_case {
        const char* name;
        std::deque<MsgResult> answers;
        std::deque<std::string> paths;  // the save dialog's answer after Yes
        bool cleared;
    };
    const prompt_case cases[] = {
        {"Cancel keeps everything", {MsgResult::Cancel}, {}, false},
        {"Yes with a cancelled save dialog is Cancel", {MsgResult::Yes}, {""}, false},
        {"No discards the changes", {MsgResult::No}, {}, true},
        {"Yes saves, then goes on", {MsgResult::Yes}, {"saved.asm"}, true},
    };
    for (const prompt_case& c : cases) {
        window = std::make_unique<main_window>();
        shown.clear();
        type("LD A,2\n");
        answers = c.answers;
        paths.clear();
        for (const std::string& p : c.paths) paths.push_back(p.empty() ? p : path(p));
        EXPECT_EQ(window->run(command::CMD_NEW), c.cleared) << c.name;
        EXPECT_EQ(shown_texts().at(0), "Would you like to save the current changes in NONAME?") << c.name;
        EXPECT_EQ(shown.at(0).buttons, platform::MsgButtons::YesNoCancel) << c.name;
        EXPECT_EQ(text().empty(), c.cleared) << c.name;
        EXPECT_EQ(window->windowTitle(), "Ferrule - NONAME") << c.name;
    }
    EXPECT_EQ(read(path("saved.asm")), "LD A,2\r\n");
}

TEST_F(editor_fixture, close_with_cancel_stays_open) {
    window->show();
    type("NOP\n");
    answers = {MsgResult::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(text(), "NOP\r\n");
    answers = {MsgResult::No};
    EXPECT_TRUE(window->close());
}

TEST_F(editor_fixture, new_and_open_take_the_runtime_away) {
    write(path("a.asm"), "NOP\r\n");
    for (command id : {command::CMD_NEW, command::CMD_OPEN}) {
        window->state.runtime_allowed = true;
        window->state.source_modified = false;
        paths = {path("a.asm")};
        ASSERT_TRUE(window->run(id));
        EXPECT_FALSE(window->state.runtime_allowed) << static_cast<int>(id);
        EXPECT_FALSE(window->enabled(command::CMD_RUNTIME));
    }
}

TEST_F(editor_fixture, delete_clears_only_a_selection) {
    type("ABCD");
    EXPECT_FALSE(window->run(command::CMD_DELETE));
    EXPECT_EQ(text(), "ABCD");
    window->edit_window->select_range(1, 3);
    EXPECT_TRUE(window->run(command::CMD_DELETE));
    EXPECT_EQ(text(), "AD");
    EXPECT_TRUE(window->run(command::CMD_UNDO));
    EXPECT_EQ(text(), "ABCD");
}

TEST_F(editor_fixture, full_editor_refuses_more_text) {
    source_edit& edit = *window->edit_window;
    const std::string almost(source_edit::text_limit - 2, 'A');
    edit.set_bytes(almost);
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, "BC");
    EXPECT_TRUE(shown.empty());
    QTest::keyClicks(&edit, "D");
    QTest::keyClick(&edit, Qt::Key_Return);
    QApplication::clipboard()->setText("EF");
    edit.paste();
    EXPECT_EQ(shown_texts(), std::vector<QString>(3, "Editor is full."));
    EXPECT_EQ(shown.at(0).icon, platform::MsgIcon::Critical);
    EXPECT_EQ(text(), almost + "BC");
    // Typing over a selection of the same length still goes in.
    edit.select_range(0, 1);
    QTest::keyClicks(&edit, "Z");
    EXPECT_EQ(text().substr(0, 2), "ZA");
}

// A character that a byte of the file cannot keep never enters the text:
// typed, it beeps; pasted, nothing goes in, it beeps and one box says which
// character it was. What is saved is what was shown.
TEST_F(editor_fixture, characters_outside_latin1_stay_out) {
    int beeps = 0;
    platform::ScopedHook<platform::BeepHook> beep{platform::SetBeepHook, [&] { ++beeps; }};
    source_edit& edit = *window->edit_window;
    edit.set_bytes(" DEFB '");
    edit.moveCursor(QTextCursor::End);
    const auto key = [](QWidget* target, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    };
    for (const char* typed : {"\u20AC", "\u0151", "\u2019", "\U0001F600"}) key(&edit, QString::fromUtf8(typed));
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u0171"));
    QApplication::sendEvent(&edit, &composed);
    EXPECT_EQ(beeps, 5);
    key(&edit, QStringLiteral("\u00E9"));
    EXPECT_EQ(beeps, 5);
    // Each refused paste beeps and names the character by its code too.
    struct paste_case {
        const char* pasted;
        const char* named;
    };
    const paste_case pastes[] = {
        {"LD A,'\u20AC'", "U+20AC (\u20AC)"},
        {"x\u201Cy\u201D \u2013 z", "U+201C (\u201C)"},
        {"\U0001F600", "U+1F600 (\U0001F600)"},
        {"A\u200BB", "U+200B (\u200B)"},
    };
    for (const paste_case& p : pastes) {
        shown.clear();
        QApplication::clipboard()->setText(QString::fromUtf8(p.pasted));
        window->run(command::CMD_PASTE);
        EXPECT_EQ(shown_texts(),
                  std::vector<QString>{QString::fromUtf8(std::string("Nothing was pasted: the text holds ") + p.named +
                                                         ", a character that a source file cannot keep.")})
            << p.pasted;
    }
    EXPECT_EQ(beeps, 5 + static_cast<int>(std::size(pastes)));
    EXPECT_EQ(shown.at(0).caption, "Ferrule");
    QApplication::clipboard()->setText(QStringLiteral("'\u00FF"));
    window->run(command::CMD_PASTE);
    EXPECT_EQ(shown.size(), 1u);

    paths = {path("kept.asm")};
    ASSERT_TRUE(window->run(command::CMD_SAVE));
    EXPECT_EQ(read(path("kept.asm")), " DEFB '\xE9'\xFF");

    // The find and replace boxes take the same characters only, and refuse
    // such a paste with the same message.
    window->run(command::CMD_REPLACE);
    for (QLineEdit* box : {window->search_box()->find_what, window->search_box()->replace_with}) {
        beeps = 0;
        shown.clear();
        for (const char* typed : {"L", "\u20AC", "D", "\u00E9"}) key(box, QString::fromUtf8(typed));
        EXPECT_EQ(box->text(), QString::fromUtf8("LD\u00E9"));
        EXPECT_EQ(beeps, 1);
        QApplication::clipboard()->setText(QString::fromUtf8("x\u201Cy"));
        box->paste();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->text(), QString::fromUtf8("LD\u00E9"));
        EXPECT_EQ(beeps, 3);
        EXPECT_EQ(shown_texts(),
                  std::vector<QString>(2, QString::fromUtf8("Nothing was pasted: the text holds U+201C (\u201C), a "
                                                            "character that a source file cannot keep.")));
    }
}

// A new line takes the line end of the line it was split from, or of the
// nearest line above with one; a text without any takes CR LF.
TEST_F(editor_fixture, new_lines_take_the_line_end_around_them) {
    struct split_case {
        const char* name;
        const char* file;
        int at;              // caret, in bytes of the file
        const char* pasted;  // null: Return is typed
        const char* saved;
    };
    const split_case cases[] = {
        {"an LF line split", "LD A,1\nLD B,2\n", 6, nullptr, "LD A,1\n\nLD B,2\n"},
        {"an LF line split in its middle", "LD A,1\nLD B,2\n", 3, nullptr, "LD \nA,1\nLD B,2\n"},
        {"the last line, below an LF line", "LD A,1\nLD B,2", 13, nullptr, "LD A,1\nLD B,2\n"},
        {"the empty last line, below an LF line", "A\n", 2, nullptr, "A\n\n"},
        {"an empty LF line", "A\n\nB\r\n", 2, nullptr, "A\n\n\nB\r\n"},
        {"an LF line in a CR LF file", "A\r\nBX\nC\r\n", 4, nullptr, "A\r\nB\nX\nC\r\n"},
        {"a CR LF line in an LF file", "A\nBX\r\nC\n", 3, nullptr, "A\nB\r\nX\r\nC\n"},
        {"a lone CR file", "A\rB", 3, nullptr, "A\rB\r"},
        {"a text without a line end", "NOP", 3, nullptr, "NOP\r\n"},
        {"lines pasted into an LF file", "A\nB\n", 2, "X\nY\n", "A\nX\nY\nB\n"},
        {"CR LF lines pasted into an LF file", "A\nB", 3, "\r\nX\r\nY", "A\nB\nX\nY"},
    };
    for (const split_case& c : cases) {
        source_edit& edit = *window->edit_window;
        edit.set_bytes(c.file);
        edit.select_range(c.at, c.at);
        if (c.pasted) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            window->run(command::CMD_PASTE);
        } else {
            QTest::keyClick(&edit, Qt::Key_Return);
        }
        EXPECT_EQ(text(), c.saved) << c.name;
    }
    EXPECT_TRUE(shown.empty());
}

// Undo gives every line back its own line end: a file saved after deleting
// and undoing is the file that was opened, and each further Undo steps back
// to the bytes before its edit.
TEST_F(editor_fixture, undo_gives_lines_back_their_own_line_ends) {
    struct undo_case {
        const char* name;
        const char* file;
        // The deletions, one after the other: a range in characters of the
        // saved bytes, or {-1, -1} for Select All.
        std::vector<std::pair<int, int>> deleted;
    };
    const undo_case cases[] = {
        {"an LF file, Select All", "LD A,1\nLD B,2\n\nNOP", {{-1, -1}}},
        {"a CR-only file, Select All", "LD A,1\rLD B,2\r\rNOP\r", {{-1, -1}}},
        {"mixed line ends, Select All", "A\nB\r\nC\rD\n", {{-1, -1}}},
        {"an LF file, lines then Select All", "LD A,1\nLD B,2\nLD C,3\nNOP\n", {{3, 17}, {-1, -1}}},
        {"a CR-only file, lines then Select All", "LD A,1\rLD B,2\rLD C,3\rNOP\r", {{7, 14}, {-1, -1}}},
        {"mixed line ends, across lines", "A1\nB2\r\nC3\rD4\n", {{1, 9}}},
    };
    for (const undo_case& c : cases) {
        write(path("lines.asm"), c.file);
        paths = {path("lines.asm")};
        window->state.source_modified = false;
        ASSERT_TRUE(window->run(command::CMD_OPEN)) << c.name;
        std::vector<std::string> before;
        for (const auto& [start, end] : c.deleted) {
            before.push_back(text());
            if (start < 0)
                window->run(command::CMD_SELECT_ALL);
            else
                window->edit_window->select_range(start, end);
            ASSERT_TRUE(window->run(command::CMD_DELETE)) << c.name;
        }
        for (auto expected = before.rbegin(); expected != before.rend(); ++expected) {
            ASSERT_TRUE(window->run(command::CMD_UNDO)) << c.name;
            ASSERT_TRUE(window->run(command::CMD_SAVE)) << c.name;
            EXPECT_EQ(read(path("lines.asm")), *expected) << c.name;
        }
    }
    EXPECT_TRUE(shown.empty());
}

// Joining two lines removes exactly the line end between them: the joined
// line keeps the line end of the lower one, whatever ends the two had, and
// one Undo gives back the bytes before the join.
TEST_F(editor_fixture, a_join_removes_only_the_line_end_between_the_lines) {
    struct join_way {
        const char* name;
        // Joins "a" + upper + "ab" + lower, where the upper line end is
        // upper_size bytes long.
        std::function<void(main_window&, int upper_size)> join;
        const char* joined;  // the two lines' text after the join
    };
    const join_way ways[] = {
        {"Backspace at the start of the lower line",
         [](main_window& w, int upper) {
             w.edit_window->select_range(1 + upper, 1 + upper);
             QTest::keyClick(w.edit_window, Qt::Key_Backspace);
         },
         "aab"},
        {"Delete of the selected line end",
         [](main_window& w, int upper) {
             w.edit_window->select_range(1, 1 + upper);
             w.run(command::CMD_DELETE);
         },
         "aab"},
        {"Delete of a selection from the end of the upper line",
         [](main_window& w, int upper) {
             w.edit_window->select_range(1 + upper + 1, 1);
             w.run(command::CMD_DELETE);
         },
         "ab"},
        {"Cut of the selected line end and the next letter",
         [](main_window& w, int upper) {
             w.edit_window->select_range(1, 1 + upper + 1);
             w.run(command::CMD_CUT);
         },
         "ab"},
        {"a letter typed over a selection across the line end",
         [](main_window& w, int upper) {
             w.edit_window->select_range(0, 1 + upper + 1);
             QTest::keyClicks(w.edit_window, "X");
         },
         "Xb"},
        {"Ctrl+Delete at the end of the upper line",
         [](main_window& w, int) {
             w.edit_window->select_range(1, 1);
             QTest::keyClick(w.edit_window, Qt::Key_Delete, Qt::ControlModifier);
         },
         "aab"},
    };
    // The line ends the editor keeps, and a lower line that is the last one.
    const char* const upper_ends[] = {"\r\n", "\n", "\r"};
    const char* const lower_ends[] = {"\r\n", "\n", "\r", ""};
    const auto shown_end = [](std::string end) {
        return end.empty() ? std::string("none") : end == "\r\n" ? "CR LF" : end == "\n" ? "LF" : "CR";
    };
    for (const join_way& way : ways)
        for (const std::string upper : upper_ends)
            for (const std::string lower : lower_ends) {
                const std::string name = std::string(way.name) + ", " + shown_end(upper) + " over " + shown_end(lower);
                const std::string file = "a" + upper + "ab" + lower;
                window->edit_window->set_bytes(file);
                way.join(*window, static_cast<int>(upper.size()));
                EXPECT_EQ(text(), way.joined + lower) << name;
                ASSERT_TRUE(window->run(command::CMD_UNDO)) << name;
                EXPECT_EQ(text(), file) << name;
            }
    EXPECT_TRUE(shown.empty());
}

// Every box that the keyboard opens has the keyboard while it is up, as a
// window manager would give it, and closing it from the keyboard gives the
// keyboard back to the text, so typing goes where the user looks.
TEST_F(editor_fixture, boxes_opened_from_the_keyboard_have_it_and_give_it_back) {
    struct box_case {
        const char* name;
        std::function<void(main_window&)> open;  // from the keyboard
        // The box that should have the keyboard once it is up; null for a
        // modal box, which is the application's active modal one.
        std::function<QWidget*(main_window&)> modeless;
        // The keys that close each box in turn (a modal box may open the next).
        std::vector<Qt::Key> closing;
    };
    const auto keys = [](QKeySequence sequence) {
        return [sequence](main_window& w) {
            for (int i = 0; i < sequence.count(); ++i) {
                QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : w.edit_window;
                QTest::keyClick(to, sequence[i].key(), sequence[i].keyboardModifiers());
            }
        };
    };
    const box_case cases[] = {
        {"Find (Ctrl+F)",
         keys(QKeySequence(Qt::CTRL | Qt::Key_F)),
         [](main_window& w) -> QWidget* { return w.search_box(); },
         {Qt::Key_Escape}},
        {"Replace (Ctrl+R)",
         keys(QKeySequence(Qt::CTRL | Qt::Key_R)),
         [](main_window& w) -> QWidget* { return w.search_box(); },
         {Qt::Key_Escape}},
        {"Tools > Assemble (Alt+T, A)",
         keys(QKeySequence(QStringLiteral("Alt+T, A"))),
         [](main_window& w) -> QWidget* {
             w.assembler_box()->tick();
             return w.assembler_box();
         },
         {Qt::Key_Return}},
        {"Help > About (Alt+H, A)", keys(QKeySequence(QStringLiteral("Alt+H, A"))), nullptr, {Qt::Key_Return}},
        {"Tools > Z80 Runtime (Alt+T, Z)",
         keys(QKeySequence(QStringLiteral("Alt+T, Z"))),
         nullptr,
         {Qt::Key_Return, Qt::Key_Escape}},
    };
    // The assembly leaves code for the runtime, which comes after it.
    type("NOP\n");
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }));
    for (const box_case& c : cases) {
        window->edit_window->setFocus();
        // Notes whether the box has the keyboard, then presses its key.
        const auto check_and_close = [&](QWidget* box, Qt::Key key) {
            EXPECT_EQ(QApplication::activeWindow(), box) << c.name;
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && focus->window() == box) << c.name;
            QTest::keyClick(focus ? focus : box, key);
            if (!box->isVisible()) return;
            ADD_FAILURE() << c.name << ": the key left the box up";
            box->close();
        };
        // A modal box is looked at from inside its own loop, once it has the
        // keyboard or has waited a second for it.
        std::size_t closed = 0;
        QWidget* last = nullptr;
        int waited = 0;
        QTimer player;
        player.setInterval(10);
        QObject::connect(&player, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || box == last || !box->isVisible() || closed == c.closing.size()) return;
            if (QApplication::activeWindow() != box && ++waited < 100) return;
            waited = 0;
            last = box;
            check_and_close(box, c.closing[closed++]);
        });
        if (!c.modeless) player.start();
        c.open(*window);
        player.stop();
        if (c.modeless) {
            QWidget* box = c.modeless(*window);
            ASSERT_NE(box, nullptr) << c.name;
            // check_and_close tells whether the keyboard came.
            static_cast<void>(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }));
            check_and_close(box, c.closing.front());
        } else {
            EXPECT_EQ(closed, c.closing.size()) << c.name;
        }
        platform::FlushDeferredDeletes();
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); })) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), window->edit_window) << c.name;
    }
    EXPECT_EQ(window->search_box(), nullptr);
    EXPECT_EQ(window->assembler_box(), nullptr);
    EXPECT_TRUE(shown.empty());
}

TEST_F(editor_fixture, help_points_to_the_manual) {
    window->run(command::CMD_HELP);
    EXPECT_EQ(shown_texts(), std::vector<QString>{"Consult the user manual"});
}

}  // namespace
}  // namespace editor_ui
