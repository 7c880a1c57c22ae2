// The real print dialog behind CommonDialog::ShowPrinter, driven on the
// offscreen platform: a print to a file whose open would wait is refused
// without opening it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <vector>

#include "platform/common_dialog.h"
#include "platform/message_box.h"
#include "platform/scoped_hook.h"
#include "platform/tests/pipe_safety_net.h"
#include "platform/tests/real_dialogs.h"

namespace tessera::platform {
namespace {

enum class Target { Pipe, Device, PlainFile, Folder };
enum class Confirm { PrintButton, ReturnInNameBox };

// Types path into the dialog's file name box as a user does and confirms
// the print; a box that the toolkit shows is answered Yes where it asks
// and closed otherwise, and its text is put in toolkitMessage.
void TypeAndConfirm(QPrintDialog& dialog, const QString& path, Confirm confirm, QString& toolkitMessage) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->isEnabled()) << "the dialog prints to a file";
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, path);
    ASSERT_EQ(name->text(), path);
    if (name->completer()) name->completer()->popup()->hide();
    QAbstractButton* print = ConfirmButton(dialog);
    ASSERT_NE(print, nullptr);
    ActOnModal<QMessageBox>(
        [&] {
            if (confirm == Confirm::PrintButton)
                QTest::mouseClick(print, Qt::LeftButton);
            else
                QTest::keyClick(name, Qt::Key_Return);
        },
        [&toolkitMessage](QMessageBox& box) {
            toolkitMessage = box.text();
            if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->click();
        });
}

// The print dialog refuses a file to print to whose open may wait for
// another process (a named pipe, a device) before the toolkit's own check
// opens it, and stays open with the reason in the program's language; a
// plain file and a folder are still checked by the toolkit, which asks
// before it replaces a file and refuses a folder.
TEST(PrintDialog, RefusesAPipeOrADeviceWithoutOpeningIt) {
    const struct {
        const char* what;
        Language language;
        Target target;
        Confirm confirm;
        const char* message;         // ours, with %1 for the path; empty when none
        const char* toolkitMessage;  // the toolkit's own, untranslated; empty when none
        bool printed;
    } cases[] = {
        {"a pipe, Print pressed, in tessera", Language::Hungarian, Target::Pipe, Confirm::PrintButton,
         "A(z) %1 nem közönséges fájl.\nVálasszon egy másik fájlnevet.", "", false},
        {"a pipe, Return in the name box, in the editor", Language::English, Target::Pipe, Confirm::ReturnInNameBox,
         "%1 is not a plain file.\nPlease choose a different file name.", "", false},
        {"a device", Language::English, Target::Device, Confirm::PrintButton,
         "%1 is not a plain file.\nPlease choose a different file name.", "", false},
        {"a plain file, replaced when the user says so", Language::Hungarian, Target::PlainFile,
         Confirm::ReturnInNameBox, "", "%1 already exists.\nDo you want to overwrite it?", true},
        {"a folder", Language::Hungarian, Target::Folder, Confirm::PrintButton, "",
         "%1 is a directory.\nPlease choose a different file name.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QString path = dir.filePath(QStringLiteral("listing.pdf"));
        switch (c.target) {
        case Target::Pipe: ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
        case Target::Device: path = QStringLiteral("/dev/null"); break;
        case Target::PlainFile: {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            break;
        }
        case Target::Folder: ASSERT_TRUE(QDir().mkdir(path)); break;
        }
        SetLanguage(c.language);
        std::vector<MessageBoxRequest> refusals;
        const ScopedHook boxes(SetMessageBoxRunner, [&refusals](const MessageBoxRequest& r) {
            refusals.push_back(r);
            return MsgResult::OK;
        });
        CommonDialog d;
        d.Flags = cdl::PDNoSelection | cdl::PDNoPageNums | cdl::PDUseDevModeCopies;
        d.Printer().setOutputFormat(QPrinter::PdfFormat);
        d.Printer().setOutputFileName(dir.filePath(QStringLiteral("proposed.pdf")));
        bool printed = false, stayedOpen = false, waited = false;
        QString toolkitMessage, title;
        const bool shown = ActOnModal<QPrintDialog>([&] { printed = d.ShowPrinter(); },
                                                    [&](QPrintDialog& dialog) {
                                                        title = dialog.windowTitle();
                                                        PipeSafetyNet net(path.toStdString(), std::chrono::seconds(5));
                                                        TypeAndConfirm(dialog, path, c.confirm, toolkitMessage);
                                                        waited = net.Release();
                                                        stayedOpen = dialog.isVisible();
                                                    });
        SetLanguage(Language::Hungarian);
        ASSERT_TRUE(shown);
        EXPECT_FALSE(waited) << "the dialog waited for a reader of the pipe";
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(stayedOpen, !c.printed);
        if (*c.message) {
            EXPECT_EQ(refusals.size(), 1u);
            for (const MessageBoxRequest& r : refusals) {
                EXPECT_EQ(r.text.toStdString(), QString::fromUtf8(c.message).arg(path).toStdString());
                EXPECT_EQ(r.caption, title) << "under the dialog's title";
                EXPECT_EQ(r.icon, MsgIcon::Exclamation);
            }
        } else {
            EXPECT_TRUE(refusals.empty());
        }
        EXPECT_EQ(toolkitMessage.toStdString(),
                  *c.toolkitMessage ? QPrintDialog::tr(c.toolkitMessage).arg(path).toStdString() : "");
        if (c.printed) {
            EXPECT_EQ(d.Printer().outputFileName(), path);
        }
        struct stat st {};
        if (c.target == Target::Pipe) {
            EXPECT_TRUE(::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
    }
}

}  // namespace
}  // namespace tessera::platform
