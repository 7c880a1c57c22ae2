// The file dialogs of every window, on the offscreen platform: each opens in
// the folder of the file last chosen in any of them, so that "&Igen" at the
// save prompt saves where the file came from, and a print to a file goes
// there while that folder is there; and a name longer than the system
// takes, entered in any of them, is refused with its reason.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "assembler/ui/source_window.h"
#include "frame/ui/disassembler_view.h"
#include "frame/ui/listing_window_base.h"
#include "frame/ui/main_form.h"
#include "frame/ui/memory_window.h"
#include "frame/ui/save_prompt.h"
#include "frame/ui/save_segment_dialog.h"
#include "frame/ui/tests/frame_fixture.h"
#include "platform/common_dialog.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"
#include "platform/tests/real_dialogs.h"
#include "platform/tests/typed_print_names.h"
#include "platform/text_printing.h"

namespace tessera {
namespace {

// A command of a window that shows a file dialog.
struct FileCommand {
    const char* name;
    std::function<void()> run;
};

class FileDialogsTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // The Save Segment dialog has its Save pressed; the save prompt takes
        // promptAnswer_.
        modal_.emplace(platform::SetModalRunner, [this](QDialog& d) {
            if (auto* segment = qobject_cast<frmSaveSegment*>(&d)) segment->Save_Click();
            if (auto* prompt = qobject_cast<frmAskSave*>(&d))
                (promptAnswer_ == SaveAnswer::Yes ? prompt->Yes : prompt->No)->click();
            return d.result();
        });
        frame_->mnuNewAssemblerSource_Click();
        source_ = qobject_cast<frmAssemblerSource*>(frame_->AssemblerWindows.Item(QStringLiteral("1")));
        frame_->mnuMemoryViewer_Click();
        memory_ = qobject_cast<Memory*>(frame_->LoadedWindow(WindowKind::Memory));
        listing_ = qobject_cast<ListingWindowBase*>(
            frame_->ShowSingleInstance(WindowKind::AssemblerOutput, QStringLiteral("Lefordított kód")));
        ASSERT_TRUE(source_ && memory_ && listing_ && Disassembler());
    }
    void TearDown() override {
        promptAnswer_ = SaveAnswer::No;
        FrameFixture::TearDown();
        modal_.reset();
    }

    // folder/name under the test's folder; the folder is made.
    QString PathIn(const QString& folder, const QString& name) const {
        EXPECT_TRUE(QDir(dir_.path()).mkpath(folder));
        return dir_.filePath(folder + QLatin1Char('/') + name);
    }

    // The disassembler window, opened again where Load closed it.
    ListingWindowBase* Disassembler() { return dynamic_cast<ListingWindowBase*>(OpenDisassemblerAt(*frame_, 0)); }

    // The Print command of each text window.
    std::vector<FileCommand> PrintCommands() {
        return {
            {"source Print", [this] { source_->mnuPrint_Click(); }},
            {"listing Print", [this] { listing_->mnuPrint_Click(); }},
            {"disassembly Print", [this] { Disassembler()->mnuPrint_Click(); }},
        };
    }
    // A Print command as the user reaches it through the real print dialog,
    // which proposes a file in the folder where a file was last chosen.
    platform::PrintCommand AsTheUserPrints(const FileCommand& command) {
        return {[this](const QString& folder) { frame_->LastFileFolder.Chose(folder + QStringLiteral("/any")); },
                command.run,
                [](const QString& path) {
                    return QStringLiteral("A nyomtatás nem menthető:\n") + path +
                           QStringLiteral("\n(Túl hosszú a file neve vagy az útvonala)");
                }};
    }

    // Every command of the windows that shows a file dialog for a file.
    std::vector<FileCommand> FileCommands() {
        return {
            {"source Open", [this] { source_->mnuOpen_Click(); }},
            {"source Save as", [this] { source_->mnuSaveAs_Click(); }},
            {"RAM image Load", [this] { memory_->mnuLoad_Click(); }},
            {"RAM image Save as", [this] { memory_->mnuSaveAs_Click(); }},
            {"Save Segment", [this] { memory_->mnuSaveSegment_Click(); }},
            {"listing Save as", [this] { listing_->mnuSaveAs_Click(); }},
            {"disassembly Save as", [this] { Disassembler()->mnuSaveAs_Click(); }},
        };
    }

    QTemporaryDir dir_;
    frmAssemblerSource* source_ = nullptr;
    Memory* memory_ = nullptr;
    ListingWindowBase* listing_ = nullptr;
    SaveAnswer promptAnswer_ = SaveAnswer::No;
    std::optional<platform::ScopedHook<platform::ModalRunner>> modal_;
};

TEST_F(FileDialogsTest, EveryFileDialogOpensWhereAFileWasLastChosen) {
    const QString program = PathIn(QStringLiteral("sources"), QStringLiteral("prog.asm"));
    PutFile(program, "        NOP\r\n");
    const QString image = PathIn(QStringLiteral("images"), QStringLiteral("ram.z80"));
    PutFile(image, QByteArray(0x10000, '\x76'));
    // Earlier prints to a file went elsewhere.
    for (platform::CommonDialog* d : {&source_->CommonDialog1, &frame_->CommonDialog1})
        d->Printer().setOutputFileName(PathIn(QStringLiteral("earlier"), QStringLiteral("print.pdf")));

    // Each dialog, in turn, chooses a file in a folder of its own; a print
    // dialog prints to a file there.
    std::vector<QString> openedIn;
    std::vector<QString> answers;
    const platform::ScopedHook files(platform::SetFileDialogRunner, [&](const platform::FileDialogRequest& r) {
        openedIn.push_back(r.initDir);
        return platform::FileDialogAnswer{true, answers.back(), 0};
    });
    const platform::ScopedHook printers(platform::SetPrinterDialogRunner, [&](QPrinter& p, long) {
        openedIn.push_back(QFileInfo(p.outputFileName()).absolutePath());
        p.setOutputFileName(answers.back());
        return true;
    });
    std::vector<FileCommand> commands = FileCommands();
    for (const FileCommand& print : PrintCommands()) commands.push_back(print);
    commands.push_back({"source Open once more", [this] { source_->mnuOpen_Click(); }});
    const QString chosen[] = {
        program,
        PathIn(QStringLiteral("saved"), QStringLiteral("prog.asm")),
        image,
        PathIn(QStringLiteral("image saved"), QStringLiteral("ram.z80")),
        PathIn(QStringLiteral("segment"), QStringLiteral("seg.z80")),
        PathIn(QStringLiteral("listing"), QStringLiteral("z80.lst")),
        PathIn(QStringLiteral("disassembly"), QStringLiteral("z80.dis")),
        PathIn(QStringLiteral("printed source"), QStringLiteral("forras.pdf")),
        PathIn(QStringLiteral("printed listing"), QStringLiteral("lista.pdf")),
        PathIn(QStringLiteral("printed disassembly"), QStringLiteral("d.pdf")),
        program,
    };
    ASSERT_EQ(commands.size(), std::size(chosen));
    QString last = QDir::currentPath();  // where the program was started
    for (size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands[i].name);
        answers.push_back(chosen[i]);
        commands[i].run();
        ASSERT_EQ(openedIn.size(), i + 1) << "the dialog was shown";
        EXPECT_EQ(openedIn[i].toStdString(), last.toStdString());
        last = QFileInfo(chosen[i]).absolutePath();
    }
    EXPECT_TRUE(messages_.empty()) << messages_.front().toStdString();
}

// A file opened from another folder, changed, and saved by "&Igen" when the
// program ends: Save as opens in that folder, and the name shown in the
// caption replaces the file there.
TEST_F(FileDialogsTest, YesAtExitSavesTheFileWhereItCameFrom) {
    const QString program = PathIn(QStringLiteral("sources"), QStringLiteral("prog.asm"));
    PutFile(program, "        NOP\r\n");
    const auto answer = AnswerFileDialogsInTurn();
    fileAnswers_ = {program};
    source_->mnuOpen_Click();
    ASSERT_EQ(source_->SourceFileName(), program);
    source_->AssemblerText->moveCursor(QTextCursor::End);
    source_->AssemblerText->insertPlainText(QStringLiteral("        HALT\n"));
    ASSERT_TRUE(source_->Modified());

    promptAnswer_ = SaveAnswer::Yes;
    fileAnswers_ = {program};
    frame_->mnuExit_Click();
    ASSERT_EQ(fileRequests_.size(), 2u);
    EXPECT_EQ(fileRequests_[1].kind, platform::FileDialogRequest::Kind::Save);
    EXPECT_EQ(fileRequests_[1].initDir, QFileInfo(program).absolutePath());
    EXPECT_EQ(FileContents(program).toStdString(), "        NOP\r\n        HALT\r\n");
}

// Two source windows whose files share a name in two folders, and a file
// chosen in a third folder since: "&Igen" at Exit for the changed window
// opens Save as in that window's own folder, so the name in its caption
// saves that file, and the other file keeps its bytes. A window without a
// file opens where a file was last chosen.
TEST_F(FileDialogsTest, SaveAsOfAWindowWithAFileStartsInThatFilesFolder) {
    const QString changed = PathIn(QStringLiteral("R1"), QStringLiteral("prog.asm"));
    const QString other = PathIn(QStringLiteral("R2"), QStringLiteral("prog.asm"));
    const QString image = PathIn(QStringLiteral("S"), QStringLiteral("ram.z80"));
    const QString untitled = PathIn(QStringLiteral("T"), QStringLiteral("new.asm"));
    PutFile(changed, "        NOP\r\n");
    PutFile(other, "        HALT\r\n");
    const auto answer = AnswerFileDialogsInTurn();
    fileAnswers_ = {changed};
    source_->mnuOpen_Click();
    source_->AssemblerText->moveCursor(QTextCursor::End);
    source_->AssemblerText->insertPlainText(QStringLiteral("        RET\n"));
    frame_->mnuNewAssemblerSource_Click();
    auto* second = qobject_cast<frmAssemblerSource*>(frame_->AssemblerWindows.Item(QStringLiteral("2")));
    ASSERT_TRUE(second);
    fileAnswers_ = {other};
    second->mnuOpen_Click();
    ASSERT_EQ(second->SourceFileName(), other);
    fileAnswers_ = {image};
    memory_->mnuSaveAs_Click();

    frame_->mnuNewAssemblerSource_Click();
    auto* third = qobject_cast<frmAssemblerSource*>(frame_->AssemblerWindows.Item(QStringLiteral("3")));
    ASSERT_TRUE(third);
    third->AssemblerText->insertPlainText(QStringLiteral("        DI\n"));
    fileAnswers_ = {untitled};
    third->mnuSaveAs_Click();
    ASSERT_EQ(fileRequests_.size(), 4u);
    EXPECT_EQ(fileRequests_[3].initDir.toStdString(), QFileInfo(image).absolutePath().toStdString())
        << "a window without a file";
    EXPECT_EQ(FileContents(untitled).toStdString(), "        DI\r\n");
    // The unchanged window's Save as, cancelled, opens in its own folder;
    // its Open then opens where a file was last chosen, as every other
    // dialog does.
    fileAnswers_ = {QString(), QString()};
    second->mnuSaveAs_Click();
    second->mnuOpen_Click();
    ASSERT_EQ(fileRequests_.size(), 6u);
    EXPECT_EQ(fileRequests_[4].initDir.toStdString(), QFileInfo(other).absolutePath().toStdString());
    EXPECT_EQ(fileRequests_[5].kind, platform::FileDialogRequest::Kind::Open);
    EXPECT_EQ(fileRequests_[5].initDir.toStdString(), QFileInfo(untitled).absolutePath().toStdString());

    // The user types the name that the window's caption shows.
    promptAnswer_ = SaveAnswer::Yes;
    fileAnswers_ = {QStringLiteral("prog.asm")};
    frame_->mnuExit_Click();
    ASSERT_EQ(fileRequests_.size(), 7u) << "only the changed window asks";
    EXPECT_EQ(fileRequests_[6].kind, platform::FileDialogRequest::Kind::Save);
    EXPECT_EQ(fileRequests_[6].initDir.toStdString(), QFileInfo(changed).absolutePath().toStdString());
    EXPECT_TRUE(fileRequests_[6].fileName.isEmpty());
    EXPECT_EQ(FileContents(changed).toStdString(), "        NOP\r\n        RET\r\n");
    EXPECT_EQ(FileContents(other).toStdString(), "        HALT\r\n");
}

// A print to a file is proposed in a folder that is there, for the print
// dialog refuses any other: where the folder of the file last chosen has
// been removed since, in the current folder.
TEST_F(FileDialogsTest, APrintToAFileIsProposedInAFolderThatIsThere) {
    if (platform::PrinterAvailable()) GTEST_SKIP() << "a printer is set up; the dialog prints to it";
    const QString program = PathIn(QStringLiteral("Y"), QStringLiteral("s.asm"));
    PutFile(program, "        NOP\r\n");
    const auto answer = AnswerFileDialogsInTurn();
    fileAnswers_ = {program};
    source_->mnuOpen_Click();
    ASSERT_EQ(source_->SourceFileName(), program);
    ASSERT_TRUE(QDir(QFileInfo(program).absolutePath()).removeRecursively());
    std::vector<QString> proposed;
    const platform::ScopedHook printers(platform::SetPrinterDialogRunner, [&](QPrinter& p, long) {
        proposed.push_back(p.outputFileName());
        return false;
    });
    source_->mnuPrint_Click();
    listing_->mnuPrint_Click();
    Disassembler()->mnuPrint_Click();
    ASSERT_EQ(proposed.size(), 3u);
    for (const QString& file : proposed) {
        EXPECT_TRUE(QFileInfo(file).dir().exists()) << file.toStdString();
        EXPECT_EQ(QFileInfo(file).absolutePath().toStdString(), QDir::currentPath().toStdString());
    }
}

// Enter with a name of 256 bytes, in the real dialog of each command: the
// dialog takes it, and the open or save refuses it with its reason.
TEST_F(FileDialogsTest, ANameTooLongIsRefusedWithItsReason) {
    frame_->LastFileFolder.Chose(PathIn(QStringLiteral("long"), QStringLiteral("any")));
    const auto boxes = RecordMessages();
    for (const FileCommand& command : FileCommands()) {
        SCOPED_TRACE(command.name);
        messages_.clear();
        EXPECT_TRUE(platform::ActOnModal<QFileDialog>(command.run, [](QFileDialog& d) {
            QString refusal;
            EXPECT_TRUE(platform::EnterFileName(d, QString(256, QLatin1Char('n')), refusal));
            EXPECT_EQ(refusal.toStdString(), "") << "the dialog says nothing itself";
        })) << "the dialog was shown";
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_TRUE(messages_[0].contains(QStringLiteral("Túl hosszú a file neve vagy az útvonala")))
            << messages_[0].toStdString();
    }
    EXPECT_TRUE(QDir(dir_.filePath(QStringLiteral("long"))).isEmpty());
}

// A name typed into the print dialog of each text window means one file: a
// relative name the file of that name in the folder proposed, "~/" the home
// folder. That file is the one asked about and printed to, and no other
// file changes; a name too long is refused with the reason a save gives.
TEST_F(FileDialogsTest, ANameTypedToPrintToIsOneFileForTheCheckTheQuestionAndThePrint) {
    if (platform::PrinterAvailable()) GTEST_SKIP() << "a printer is set up; the dialog prints to it";
    for (const FileCommand& print : PrintCommands()) {
        SCOPED_TRACE(print.name);
        platform::CheckTypedPrintNames(AsTheUserPrints(print));
    }
}

// A full temporary folder does not keep a print from a folder with room.
TEST_F(FileDialogsTest, APrintIsMadeBesideItsFileWhenTheTemporaryFolderIsFull) {
    if (platform::PrinterAvailable()) GTEST_SKIP() << "a printer is set up; the dialog prints to it";
    platform::CheckPrintWithTheTemporaryFolderFull(AsTheUserPrints(PrintCommands().front()));
}

}  // namespace
}  // namespace tessera
