#pragma once
// The frame that window tests open their windows in: made and loaded before
// each test; after it, every window is closed and deleted, then the frame.
// With it come the stand-ins for the file dialog and the message boxes that
// the window tests share, and a file reader.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QString>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "frame/ui/main_form.h"
#include "platform/common_dialog.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/scoped_hook.h"
#include "platform/text_box.h"

namespace tessera {

// The whole content of a file, empty when it cannot be read.
inline QByteArray FileContents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Writes bytes as the whole content of a file.
inline void PutFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Writes bytes as the content of folder/target and makes folder/link a
// symbolic link to it by its relative name; returns the link's path.
inline QString PutFileBehindLink(const QString& folder, const QString& target, const QString& link,
                                 const QByteArray& bytes) {
    PutFile(folder + QLatin1Char('/') + target, bytes);
    const QString path = folder + QLatin1Char('/') + link;
    EXPECT_TRUE(QFile::link(target, path));
    return path;
}

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = std::make_unique<MainForm>();
        frame_->Load();
    }
    void TearDown() override {
        frame_->CloseAllChildren();
        platform::FlushDeferredDeletes();
        frame_.reset();
        platform::FlushDeferredDeletes();
    }

    Machine& M() { return frame_->machine(); }

    // Opens the memory window, large enough to show several lines, and
    // returns its page (none when the window did not open).
    platform::TextBox* OpenMemoryPage() {
        frame_->mnuMemoryViewer_Click();
        auto* memory = qobject_cast<platform::ChildWindow*>(frame_->LoadedWindow(WindowKind::Memory));
        if (!memory) return nullptr;
        memory->SubWindow()->resize(500, 400);
        return memory->findChild<platform::TextBox*>(QStringLiteral("MemoryEditor"));
    }

    // The user's choice in a list: its popup opened and the entry clicked,
    // which a list reports as a choice also when the entry was chosen
    // already.
    static void PickEntry(QComboBox* list, const QString& entry) {
        list->showPopup();
        QAbstractItemView* view = list->view();
        const QModelIndex item = view->model()->index(list->findText(entry), 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
        QCoreApplication::processEvents();
    }
    // Saves a picture of w as name.png in $TESSERA_SCREENSHOTS, when set.
    static void Shot(QWidget* w, const QString& name) {
        const QByteArray dir = qgetenv("TESSERA_SCREENSHOTS");
        if (!dir.isEmpty()) w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + ".png");
    }
    // While the result lives, every file dialog answers path (an empty one
    // cancels) and is kept in fileRequests_.
    platform::ScopedHook<platform::FileDialogRunner> AnswerFileDialogs(QString path) {
        return {platform::SetFileDialogRunner, [this, path](const platform::FileDialogRequest& r) {
                    fileRequests_.push_back(r);
                    platform::FileDialogAnswer a;
                    a.accepted = !path.isEmpty();
                    a.path = path;
                    return a;
                }};
    }
    // The answer of the file dialog to request, which is kept in
    // fileRequests_: the next path of fileAnswers_, taken from it (none left,
    // or an empty one, cancels). A name without a folder is one typed into
    // the dialog, which names the file in the folder it opened in.
    platform::FileDialogAnswer NextFileAnswer(const platform::FileDialogRequest& request) {
        fileRequests_.push_back(request);
        platform::FileDialogAnswer a;
        if (fileAnswers_.empty()) return a;
        a.path = fileAnswers_.front();
        if (!a.path.isEmpty() && QFileInfo(a.path).isRelative()) a.path = QDir(request.initDir).filePath(a.path);
        fileAnswers_.erase(fileAnswers_.begin());
        a.accepted = !a.path.isEmpty();
        return a;
    }
    // While the result lives, the file dialogs are answered in turn from
    // fileAnswers_.
    platform::ScopedHook<platform::FileDialogRunner> AnswerFileDialogsInTurn() {
        return {platform::SetFileDialogRunner,
                [this](const platform::FileDialogRequest& r) { return NextFileAnswer(r); }};
    }
    // While the result lives, every message box answers OK and its text is
    // kept in messages_.
    platform::ScopedHook<platform::MessageBoxRunner> RecordMessages() {
        return {platform::SetMessageBoxRunner, [this](const platform::MessageBoxRequest& r) {
                    messages_.push_back(r.text);
                    return platform::MsgResult::OK;
                }};
    }

    std::unique_ptr<MainForm> frame_;
    std::vector<QString> fileAnswers_;
    std::vector<platform::FileDialogRequest> fileRequests_;
    std::vector<QString> messages_;
};

}  // namespace tessera
