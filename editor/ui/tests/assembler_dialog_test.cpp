// The assembler dialog: its first tick assembles the edit text, the lists
// show the report, and the Tools items follow its life.
#include "editor/ui/assembler_dialog.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "editor/ui/tests/editor_fixture.h"

namespace editor_ui {
namespace {

// The command opens the box and grays itself; the assembling waits for tick(), called by hand
// here, so the grayed items are checked before it and the results after it.
TEST_F(editor_fixture, assembling_code_offers_the_runtime) {
    type("ORG 100H\nLOOP: NOP\nJP LOOP\n");
    ASSERT_TRUE(window->run(command::CMD_ASSEMBLE));
    assembler_dialog* box = window->assembler_box();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(window->enabled(command::CMD_ASSEMBLE));
    EXPECT_FALSE(box->re_assemble->isEnabled());
    box->tick();
    EXPECT_EQ(box->windowTitle(), "Assembled - NONAME");
    EXPECT_EQ(lines(box->errors), QStringList{"No Errors."});
    EXPECT_TRUE(lines(box->messages).contains("** Compilation Successful **"));
    EXPECT_EQ(box->progress->value(), box->progress->maximum());
    EXPECT_EQ(box->progress->maximum(), 6);
    EXPECT_TRUE(window->enabled(command::CMD_RUNTIME));
    EXPECT_FALSE(window->enabled(command::CMD_ASSEMBLE)) << "until OK";
    // ORG 100H puts NOP (00) at 0x100, which is LOOP. JP follows at 0x101 as C3 with its target
    // low byte first, so 0x0100 is stored as 00 at 0x102 and 01 at 0x103.
    EXPECT_EQ(window->state.memory_map[0x100], 0x00);
    EXPECT_EQ(window->state.memory_map[0x101], 0xC3);
    EXPECT_EQ(window->state.memory_map[0x102], 0x00);
    EXPECT_EQ(window->state.memory_map[0x103], 0x01);
    box->ok->click();
    EXPECT_TRUE(window->enabled(command::CMD_ASSEMBLE));
    platform::FlushDeferredDeletes();
    EXPECT_EQ(window->assembler_box(), nullptr);
}

TEST_F(editor_fixture, an_error_is_listed_and_keeps_the_runtime_off) {
    type("NOP\nLD Q,1\n");
    window->state.assembly_title = "x";
    window->run(command::CMD_ASSEMBLE);
    assembler_dialog* box = window->assembler_box();
    box->tick();
    // One bad line gives three rows: its number counted from 1, its text and an empty row.
    EXPECT_EQ(lines(box->errors), (QStringList{"Line: 2 -> Syntax Error.", "Text: LD Q,1", ""}));
    EXPECT_TRUE(lines(box->messages).contains("** Compilation Failure **"));
    EXPECT_FALSE(window->enabled(command::CMD_RUNTIME));
    EXPECT_TRUE(box->ok->isEnabled());
}

TEST_F(editor_fixture, empty_text_closes_the_dialog) {
    window->run(command::CMD_ASSEMBLE);
    window->assembler_box()->tick();
    EXPECT_EQ(shown_texts(), std::vector<QString>{"No code to assemble!"});
    // The tick itself brings the command back, with no click on OK and before the box object is
    // deleted.
    EXPECT_TRUE(window->enabled(command::CMD_ASSEMBLE));
    platform::FlushDeferredDeletes();
    EXPECT_EQ(window->assembler_box(), nullptr);
}

TEST_F(editor_fixture, re_assemble_follows_edits_and_the_runtime) {
    type("NOP\n");
    window->run(command::CMD_ASSEMBLE);
    assembler_dialog* box = window->assembler_box();
    box->tick();
    // The first tick assembles; this one finds the text unchanged and leaves the button off.
    box->tick();
    EXPECT_FALSE(box->re_assemble->isEnabled());
    type("HALT\n");
    box->tick();
    EXPECT_TRUE(box->re_assemble->isEnabled());
    // An open runtime holds the button off although the text has changed. It must be closed and a
    // tick passed before the click below, since a disabled button ignores click().
    window->state.runtime_open = true;
    box->tick();
    EXPECT_FALSE(box->re_assemble->isEnabled());
    window->state.runtime_open = false;
    box->tick();
    box->re_assemble->click();
    EXPECT_FALSE(box->re_assemble->isEnabled());
    box->tick();  // assembles the new text
    // Without an ORG the code starts at 0, so NOP is at 0 and the HALT typed after it at 1, as 76.
    EXPECT_EQ(window->state.memory_map[1], 0x76);
}

}  // namespace
}  // namespace editor_ui
