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
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "files/tests/ordinary_user.h"
#include "files/tests/scratch_folder.h"
#include "platform/common_dialog.h"
#include "platform/message_box.h"
#include "platform/scoped_hook.h"
#include "platform/tests/pipe_safety_net.h"
#include "platform/tests/real_dialogs.h"
#include "platform/text_printing.h"

namespace tessera::platform {
namespace {

namespace fs = std::filesystem;

enum class Target { Pipe, Device, PlainFile, Folder };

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

// What is in folder, told without following a link: each entry's path
// from folder and what it is (a link with its target, a folder, or a file
// with its size).
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> out;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().lexically_relative(folder).string();
        if (e.is_symlink())
            out.push_back(name + " -> " + fs::read_symlink(e.path()).string());
        else if (e.is_directory())
            out.push_back(name + "/");
        else
            out.push_back(name + " " + std::to_string(e.file_size()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A print to a file named by a symbolic link goes through the print
// command's real path (dialog, printer, save) into the file that the link
// finally points to, and the link stays. The toolkit's own check of the
// name would open it for appending, which makes a missing target, and then
// remove the name as one it had made: the user's link, with an empty file
// left where it pointed and the print in a new file in the link's place.
// A link is checked without opening it, with the toolkit's own question
// before an existing file is replaced and its own refusals, as for a plain
// name (which the toolkit still checks itself, here for comparison).
TEST(PrintDialog, APrintThroughALinkWritesItsTargetAndKeepsTheLink) {
    if (PrinterAvailable()) GTEST_SKIP() << "a printer is set up here: the print command offers no file";
    const char* const Exists = "%1 already exists.\nDo you want to overwrite it?";
    const char* const NotWritable = "File %1 is not writable.\nPlease choose a different file name.";
    const char* const Folder = "%1 is a directory.\nPlease choose a different file name.";
    const struct {
        const char* what;
        std::vector<std::string> links;  // the name typed and the links it leads through, each to the next
        std::string file;                // where the last link points; from the folder of the links
        QMessageBox::StandardButton answer;
        const char* toolkitMessage;  // the toolkit's own; empty when none
        bool printed;
    } cases[] = {
        {"a link to a file yet to be made", {"listing.pdf"}, "elsewhere/new.pdf", QMessageBox::Yes, "", true},
        {"a link to a link to a file yet to be made", {"listing.pdf", "via.pdf"}, "elsewhere/new.pdf",
         QMessageBox::Yes, "", true},
        {"a link to an existing file, replaced when the user says so", {"listing.pdf"}, "elsewhere/old.pdf",
         QMessageBox::Yes, Exists, true},
        {"a link to an existing file, kept when the user says no", {"listing.pdf"}, "elsewhere/old.pdf",
         QMessageBox::No, Exists, false},
        {"an existing file named without a link", {}, "elsewhere/old.pdf", QMessageBox::Yes, Exists, true},
        {"a link into a missing folder", {"listing.pdf"}, "missing/new.pdf", QMessageBox::Yes, NotWritable, false},
        {"a name in a missing folder", {}, "missing/new.pdf", QMessageBox::Yes, NotWritable, false},
        {"a link into a folder the user may not write", {"listing.pdf"}, "locked/new.pdf", QMessageBox::Yes,
         NotWritable, false},
        {"a link to a folder", {"listing.pdf"}, "elsewhere", QMessageBox::Yes, Folder, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const fs::path folder = QFile::encodeName(dir.path()).toStdString();
        fs::create_directory(folder / "elsewhere");
        files::Put(folder / "elsewhere/old.pdf", "old bytes");
        fs::create_directory(folder / "locked");
        fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        for (size_t i = 0; i < c.links.size(); ++i)
            fs::create_symlink(i + 1 < c.links.size() ? c.links[i + 1] : c.file, folder / c.links[i]);
        const fs::path file = folder / c.file;
        const bool existed = fs::exists(file);
        const QString path = QFile::decodeName((folder / (c.links.empty() ? c.file : c.links.front())).c_str());
        // A printed file is listed without its size, which the printer chooses.
        const auto sizeless = [&](std::vector<std::string> listing) {
            if (!c.printed) return listing;
            std::erase_if(listing, [&](const std::string& e) { return e.starts_with(c.file + " "); });
            listing.push_back(c.file + " printed");
            std::sort(listing.begin(), listing.end());
            return listing;
        };
        const std::vector<std::string> before = sizeless(Listing(folder));

        std::vector<MessageBoxRequest> ours;
        const ScopedHook boxes(SetMessageBoxRunner, [&ours](const MessageBoxRequest& r) {
            ours.push_back(r);
            return MsgResult::OK;
        });
        CommonDialog d;
        files::Outcome outcome{files::Fault::System, EINVAL};
        bool stayedOpen = false;
        QString toolkitMessage;
        {
            const files::OrdinaryUser user;
            ASSERT_TRUE(ActOnModal<QPrintDialog>(
                [&] { outcome = PrintThroughDialog(d, QStringLiteral("\tLD A,1\n"), QStringLiteral("x.pdf"), nullptr); },
                [&](QPrintDialog& dialog) {
                    TypeAndConfirm(dialog, path, Confirm::PrintButton, toolkitMessage, c.answer);
                    stayedOpen = dialog.isVisible();
                }));
        }
        EXPECT_TRUE(outcome) << outcome.error;
        EXPECT_EQ(stayedOpen, !c.printed);
        EXPECT_TRUE(ours.empty());
        EXPECT_EQ(toolkitMessage.toStdString(),
                  *c.toolkitMessage ? QPrintDialog::tr(c.toolkitMessage).arg(path).toStdString() : "");
        const std::string pages = fs::is_regular_file(file) ? files::Contents(file) : "";
        if (c.printed) {
            EXPECT_TRUE(pages.starts_with("%PDF")) << pages.substr(0, 20);
            EXPECT_EQ(d.Printer().outputFileName(), path) << "the printer names the link, as typed";
            EXPECT_EQ(d.Printer().outputFormat(), QPrinter::PdfFormat);
        } else if (existed && fs::is_regular_file(file)) {
            EXPECT_EQ(pages, "old bytes");
        }
        // The links are as they were, and the only new file is the print.
        EXPECT_EQ(sizeless(Listing(folder)), before);
        fs::permissions(folder / "locked", fs::perms::owner_all);
    }
}

}  // namespace
}  // namespace tessera::platform
