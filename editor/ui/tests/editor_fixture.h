/*
 * Gives each test a fresh main window and an empty folder on disk, and lets it run commands that
 * would otherwise wait for a user. A test queues its answers and paths first, runs a command, then
 * compares what the hooks recorded and what the text or the files now hold. The hooks are in place
 * before the window is made and stay until after it is destroyed, so a box shown at either moment
 * is answered too.
 */
#pragma once
// The editor's main window for window tests, with the user's answers played
// by hooks: every message box is recorded and answered from `answers` (OK
// when none is left), every file dialog answers the next path of `paths`
// (an empty string cancels). After the test the window and its dialogs go.
#include <gtest/gtest.h>

#include <QListWidget>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/ui/main_window.h"
#include "editor/ui/source_edit.h"
#include "platform/common_dialog.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/scoped_hook.h"

namespace editor_ui {

namespace platform = tessera::platform;

// The rows of a list box.
inline QStringList lines(const QListWidget* list) {
    QStringList l;
    for (int i = 0; i < list->count(); ++i) l << list->item(i)->text();
    return l;
}

class editor_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests compare messages word for word, so the language is set before the window is built.
        platform::SetLanguage(platform::Language::English);
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders; remove_all clears what an earlier process of the same id may have left.
        folder_ =
            std::filesystem::temp_directory_path() / ("editor_ui_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        window = std::make_unique<main_window>();
    }
    void TearDown() override {
        // The window goes first, then the objects it left to deferred deletion, and the folder
        // last, when none of them can still use a file in it.
        window.reset();
        platform::FlushDeferredDeletes();
        std::filesystem::remove_all(folder_);
    }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // on return. Binary mode keeps CR and LF as given.
    static void write(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Types text at the caret as the user would.
    void type(const QString& text) { window->edit_window->insert_text(text); }
    // Line ends come back as the edit control keeps them: type("NOP\n") into a new window gives
    // "NOP\r\n" here.
    std::string text() const { return window->edit_window->bytes(); }
    std::vector<QString> shown_texts() const {
        std::vector<QString> t;
        for (const auto& r : shown) t.push_back(r.text);
        return t;
    }

    std::unique_ptr<main_window> window;
    // Grows through the whole test; one that checks several cases clears it between them.
    std::vector<platform::MessageBoxRequest> shown;
    std::deque<platform::MsgResult> answers;
    std::deque<std::string> paths;
    std::vector<platform::FileDialogRequest> file_requests;

private:
    std::filesystem::path folder_;
    // The hooks capture this and use the lists above, so they are declared after them: members are
    // destroyed in reverse order, and the hooks go while the lists still exist.
    platform::ScopedHook<platform::MessageBoxRunner> boxes_{platform::SetMessageBoxRunner,
                                                            [this](const platform::MessageBoxRequest& r) {
                                                                shown.push_back(r);
                                                                if (answers.empty()) return platform::MsgResult::OK;
                                                                const auto a = answers.front();
                                                                answers.pop_front();
                                                                return a;
                                                            }};
    platform::ScopedHook<platform::FileDialogRunner> files_{platform::SetFileDialogRunner,
                                                            [this](const platform::FileDialogRequest& r) {
                                                                // Recorded before an answer is looked for, so a
                                                                // dialog that finds no path left is listed as well.
                                                                file_requests.push_back(r);
                                                                platform::FileDialogAnswer a;
                                                                if (paths.empty()) return a;
                                                                a.path = QString::fromStdString(paths.front());
                                                                paths.pop_front();
                                                                // With paths {"", "a.asm"} the first dialog is
                                                                // cancelled and the second accepts a.asm; each takes
                                                                // one entry.
                                                                a.accepted = !a.path.isEmpty();
                                                                return a;
                                                            }};
};

}  // namespace editor_ui
