// The editor's main window: menus, caption, the file commands under their
// rulings (byte-for-byte files, names taken only after success, failures
// reported), the save prompt and the edit commands.
#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QTest>

#include "editor/ui/tests/editor_fixture.h"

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
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"&File", {"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save...\tCtrl+S", "Save &As...", "-", "&Print...\tCtrl+P", "-", "E&xit"}},
        {"&Edit", {"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCrtl+l+V", "De&lete\tDel", "-", "&Select All"}},
        {"&Search", {"&Find...\tCtrl+F", "Find &Next\tF3", "R&eplace...\tCtrl+R"}},
        {"&Tools", {"&Assemble...", "-", "&Z80 Runtime..."}},
        {"&Help", {"&Help", "-", "&About..."}},
    };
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
    EXPECT_EQ(window->edit_window->toPlainText().mid(26, 2), QString(QChar(0x80)) + QChar(0x81)) << "each byte is one character";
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
    for (const failure& f : {failure{"nul.asm", "The file nul.asm holds a NUL byte and cannot be edited."},
                             failure{"gone.asm", "Unable to open file gone.asm."},
                             failure{"pipe.asm", "Unable to open file pipe.asm."},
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

    if (::geteuid() == 0) GTEST_SKIP() << "the administrator may write any file; run as an ordinary user";
    ::chmod(path("target.asm").c_str(), 0444);
    type("EI\n");
    EXPECT_FALSE(window->run(command::CMD_SAVE));
    paths = {path("target.asm")};
    EXPECT_FALSE(window->run(command::CMD_SAVE_AS));
    EXPECT_EQ(shown_texts(), (std::vector<QString>{"Unable to save file link.asm.", "Unable to save file target.asm."}));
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
    EXPECT_EQ(shown_texts(), std::vector<QString>{"Unable to save file taken.asm."});
    EXPECT_EQ(window->windowTitle(), "Ferrule - NONAME");
    EXPECT_TRUE(window->state.file_path.empty());
    EXPECT_TRUE(window->state.source_modified);
    ASSERT_EQ(file_requests.size(), 1u);
    EXPECT_EQ(file_requests[0].kind, platform::FileDialogRequest::Kind::Save);
    EXPECT_EQ(file_requests[0].defaultExt, "asm");
    EXPECT_EQ(file_requests[0].qtFilters.value(0).toStdString(), "Assembler files (*.asm *.ASM)");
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

TEST_F(editor_fixture, help_points_to_the_manual) {
    window->run(command::CMD_HELP);
    EXPECT_EQ(shown_texts(), std::vector<QString>{"Consult the user manual"});
}

}  // namespace
}  // namespace editor_ui
