// The program's Exit with a debugging session open: every changed source
// window is asked first, and a refusal keeps every window and the
// processor's state as they were.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "assembler/ui/source_window.h"
#include "cpu/processor.h"
#include "devices/ui/device_window.h"
#include "devices/ui/virtual_machine_window.h"
#include "frame/ui/main_form.h"
#include "frame/ui/memory_window.h"
#include "frame/ui/save_prompt.h"
#include "frame/ui/tests/frame_fixture.h"
#include "machine/machine.h"
#include "platform/events.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"

namespace tessera {
namespace {

class ExitTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
        files_.emplace(platform::SetFileDialogRunner,
                       [this](const platform::FileDialogRequest& r) { return NextFileAnswer(r); });
        boxes_.emplace(platform::SetMessageBoxRunner, [this](const platform::MessageBoxRequest& r) {
            messages_.push_back(r.text);
            return platform::MsgResult::OK;
        });
        // Each save prompt takes the next answer and notes the window in
        // front while it asks.
        modal_.emplace(platform::SetModalRunner, [this](QDialog& d) {
            auto* prompt = qobject_cast<frmAskSave*>(&d);
            if (!prompt || answers_.empty()) return int(QDialog::Rejected);
            askedIn_.push_back(frame_->ActiveChild());
            const SaveAnswer a = answers_.front();
            answers_.erase(answers_.begin());
            (a == SaveAnswer::Yes ? prompt->Yes : a == SaveAnswer::No ? prompt->No : prompt->Cancel)->click();
            return d.result();
        });
    }
    void TearDown() override {
        answers_.assign(8, SaveAnswer::No);
        FrameFixture::TearDown();
        modal_.reset();
        boxes_.reset();
        files_.reset();
    }

    frmAssemblerSource* NewSource(const QString& text) {
        frame_->mnuNewAssemblerSource_Click();
        auto* w = qobject_cast<frmAssemblerSource*>(
            frame_->AssemblerWindows.Item(QString::number(frame_->SourceWindowSerial())));
        if (w) w->AssemblerText->setPlainText(text);
        return w;
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    std::vector<SaveAnswer> answers_;
    std::vector<QWidget*> askedIn_;
    std::optional<platform::ScopedHook<platform::FileDialogRunner>> files_;
    std::optional<platform::ScopedHook<platform::MessageBoxRunner>> boxes_;
    std::optional<platform::ScopedHook<platform::ModalRunner>> modal_;
};

TEST_F(ExitTest, ACancelledExitKeepsEveryWindowAndTheSession) {
    // A saved program, assembled: the listing opens.
    frmAssemblerSource* program = NewSource(QStringLiteral("        LD A,1\n        LD B,2\n        HALT\n"));
    ASSERT_NE(program, nullptr);
    fileAnswers_ = {Path("program.asm")};
    program->mnuSaveAs_Click();
    ASSERT_FALSE(program->Modified());
    program->mnuAssemble_Click();
    ASSERT_NE(frame_->LoadedWindow(WindowKind::AssemblerOutput), nullptr);

    // The memory window with the disassembly, the registers after two
    // steps, the rack and a device panel.
    frame_->mnuMemoryViewer_Click();
    auto* memory = qobject_cast<Memory*>(frame_->LoadedWindow(WindowKind::Memory));
    ASSERT_NE(memory, nullptr);
    memory->mnuDisassemble_Click();
    ASSERT_NE(frame_->LoadedWindow(WindowKind::Disassembler), nullptr);
    frame_->mnuRegisters_Click();
    QWidget* registers = frame_->LoadedWindow(WindowKind::Registers);
    ASSERT_NE(registers, nullptr);
    Processor& cpu = frame_->cpu();
    cpu.Reset();
    for (int half = 0; half < 4; ++half) cpu.StepCPU();
    const int32_t pc = cpu.Registers()[Register::PC];
    ASSERT_EQ(pc, 4);
    frame_->mnuVirtualMachine_Click();
    auto* rack = qobject_cast<frmVirtualMachine*>(frame_->LoadedWindow(WindowKind::VirtualMachine));
    ASSERT_NE(rack, nullptr);
    ASSERT_NE(rack->CreateDeviceWindow(RackDevice::Latch), nullptr);

    // Three changed texts: one answered "&Nem", one saved by "&Igen", and
    // one whose prompt is cancelled.
    frmAssemblerSource* declined = NewSource(QStringLiteral("NOP\n"));
    frmAssemblerSource* saved = NewSource(QStringLiteral("HALT\n"));
    frmAssemblerSource* cancelled = NewSource(QStringLiteral("DI\n"));
    ASSERT_TRUE(declined && saved && cancelled);

    std::vector<QPointer<QWidget>> open;
    for (QWidget* w : frame_->ChildWindows()) open.emplace_back(w);
    ASSERT_EQ(open.size(), 10u);

    answers_ = {SaveAnswer::No, SaveAnswer::Yes, SaveAnswer::Cancel};
    fileAnswers_ = {Path("saved.asm")};
    frame_->mnuExit_Click();
    platform::FlushDeferredDeletes();

    EXPECT_EQ(askedIn_, std::vector<QWidget*>({declined, saved, cancelled}));
    EXPECT_TRUE(frame_->isVisible()) << "the program runs on";
    QList<QWidget*> expected;
    for (const auto& w : open) {
        ASSERT_TRUE(w) << "a window was closed";
        EXPECT_FALSE(qobject_cast<platform::ChildWindow*>(w.data())->IsUnloaded()) << w->windowTitle().toStdString();
        expected << w.data();
    }
    EXPECT_EQ(frame_->ChildWindows(), expected);
    EXPECT_EQ(frame_->AssemblerWindows.Count(), 4u);
    EXPECT_EQ(frame_->ActiveChild(), cancelled) << "the window that refused is in front";

    EXPECT_TRUE(declined->Modified());
    EXPECT_EQ(declined->Text(), QStringLiteral("NOP\n"));
    EXPECT_FALSE(saved->Modified());
    EXPECT_EQ(saved->SourceFileName(), Path("saved.asm"));
    EXPECT_TRUE(FileContents(Path("saved.asm")).startsWith("HALT\r\n"));
    EXPECT_TRUE(cancelled->Modified());

    // The registers window brought up again is the same one, over the same
    // processor state.
    frame_->mnuRegisters_Click();
    EXPECT_EQ(frame_->LoadedWindow(WindowKind::Registers), registers);
    EXPECT_EQ(cpu.Registers()[Register::PC], pc);
    EXPECT_EQ(frame_->LoadedWindow(WindowKind::Memory), memory);

    // The next Exit asks the window answered "&Nem" again, and this time the
    // program ends.
    askedIn_.clear();
    answers_ = {SaveAnswer::No, SaveAnswer::No};
    frame_->mnuExit_Click();
    platform::FlushDeferredDeletes();
    EXPECT_EQ(askedIn_.size(), 2u);
    EXPECT_FALSE(frame_->isVisible());
    EXPECT_TRUE(frame_->ChildWindows().isEmpty());
}

}  // namespace
}  // namespace tessera
