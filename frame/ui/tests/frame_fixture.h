#pragma once
// The frame that window tests open their windows in: made and loaded before
// each test; after it, every window is closed and deleted, then the frame.
// With it come the stand-ins for the file dialog and the message boxes that
// the window tests share, and a file reader.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <vector>

#include "frame/ui/main_form.h"
#include "platform/common_dialog.h"
#include "platform/events.h"
#include "platform/message_box.h"
#include "platform/scoped_hook.h"

namespace tessera {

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
    // While the result lives, every message box answers OK and its text is
    // kept in messages_.
    platform::ScopedHook<platform::MessageBoxRunner> RecordMessages() {
        return {platform::SetMessageBoxRunner, [this](const platform::MessageBoxRequest& r) {
                    messages_.push_back(r.text);
                    return platform::MsgResult::OK;
                }};
    }
    // The whole content of a file (empty when it cannot be read).
    static QByteArray Contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<MainForm> frame_;
    std::vector<platform::FileDialogRequest> fileRequests_;
    std::vector<QString> messages_;
};

}  // namespace tessera
