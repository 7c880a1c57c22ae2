// The CR LF text box, the old-style scroll bar and the four-digit address box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "platform/hex_address_box.h"
#include "platform/text_box.h"
#include "platform/vb_scroll_bar.h"

namespace tessera::platform {
namespace {

// Tests three input widgets by sending them simulated keys, clicks, drags and direct calls, then
// reading back text, positions and signals. The text box is checked for positions that count a
// line end as two characters, for the order in which its key handlers run, and for the caret being
// in place when a click is signalled. The scroll bar is checked for when it reports Change as
// against Scroll, and the address box for holding four hex digits whatever is typed or pasted.
// Handlers and signal spies record into locals of the test, so a test's checks depend on the order
// of its steps.
TEST(TextBox, PositionsCountCrLfAsTwoCharacters) {
    TextBox box;
    const QString text = QStringLiteral("0000 12 34\r\n0010 56 78\r\n0020 9A BC");
    box.SetText(text);
    EXPECT_EQ(box.Text(), text);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("0000 12 34\n0010 56 78\n0020 9A BC"));
    for (int p = 0; p < text.size(); ++p) {
        // Carriage returns and line feeds are passed over because the document holds one separator
        // for the pair, so selecting half of it could not give back that one character.
        if (text[p] == QLatin1Char('\r') || text[p] == QLatin1Char('\n')) continue;
        box.Select(p, 1);
        EXPECT_EQ(box.SelStart(), p) << p;
        EXPECT_EQ(box.SelLength(), 1) << p;
        EXPECT_EQ(box.textCursor().selectedText(), QString(text[p])) << p;
    }
    // A position inside a line end stands at the end of its line.
    box.Select(11, 0);
    EXPECT_EQ(box.SelStart(), 10);
    // Beyond the text: kept within it.
    box.Select(500, 3);
    // The text is 34 characters long: three lines of 10 and two line ends of 2. Position 500 comes
    // back as 34, with no room left for the 3 characters asked for.
    EXPECT_EQ(box.SelStart(), text.size());
    EXPECT_EQ(box.SelLength(), 0);
    box.SetText(QString());
    EXPECT_EQ(box.SelStart(), 0);
}

TEST(TextBox, EditsThroughTheBoxKeepCrLfText) {
    TextBox box;
    box.SetText(QStringLiteral("ab\r\ncd"));
    box.Select(2, 0);
    QTest::keyClicks(&box, QStringLiteral("x"));
    EXPECT_EQ(box.Text(), QStringLiteral("abx\r\ncd"));
    EXPECT_EQ(box.SelStart(), 3);
    // After the insertion the characters are a, b, x, CR, LF, c, so c has moved from position 4 to
    // 5.
    box.Select(5, 1);
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("c"));
}

TEST(TextBox, KeysGoToKeyDownThenKeyPress) {
    TextBox box;
    box.SetText(QStringLiteral("abcd"));
    std::vector<int> downs;
    QString chars;
    // Returning true discards the box's own action for the key, yet KeyPress is still called, as
    // the characters collected below show.
    box.KeyDown = [&](QKeyEvent& e) {
        downs.push_back(e.key());
        return true;
    };
    box.KeyPress = [&](QChar c) {
        chars += c;
        return true;
    };
    box.Select(1, 1);
    QTest::keyClick(&box, Qt::Key_A);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(downs, (std::vector<int>{Qt::Key_A, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Delete}));
    // Left and Delete reach KeyDown but produce no character, so five keys give three characters:
    // a, CR for Return and the backspace character.
    EXPECT_EQ(chars, QStringLiteral("a\r\b"));
    EXPECT_EQ(box.Text(), QStringLiteral("abcd")) << "discarded keys change nothing";
    EXPECT_EQ(box.SelStart(), 1);
}

// A Qt text editor claims Ctrl+Z for its own undo through a shortcut override, which would keep
// the key from the window's action. The action's counter shows which of the two received it.
TEST(TextBox, MenuShortcutsWinOverTheBoxsOwnKeys) {
    QWidget window;
    auto* box = new TextBox(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    int undone = 0;
    QAction undo(QStringLiteral("Undo"), &window);
    undo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    window.addAction(&undo);
    QObject::connect(&undo, &QAction::triggered, [&] { ++undone; });
    window.show();
    window.activateWindow();
    // A window shortcut fires only in the active window, so the key must not be sent before
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    box->SetText(QStringLiteral("abc"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone, 1);
}

TEST(TextBox, ClickIsSignalledAfterTheCaretIsPlaced) {
    TextBox box;
    box.resize(300, 100);
    box.SetText(QStringLiteral("0123456789\r\nabcdefghij"));
    box.show();
    // The caret starts at -1, which no real position equals, so a signal that never came can't
    // pass for a right one.
    int clicks = 0, caretAtClick = -1;
    QObject::connect(&box, &TextBox::Click, [&] {
        ++clicks;
        caretAtClick = box.SelStart();
    });
    QTextCursor c = box.textCursor();
    // Position 15 is the d of the second line: 12 characters for the first line with its CR LF,
    // then 3 more. The cursor needs the document's own position, which counts that line end once.
    c.setPosition(box.ToDocumentPosition(15));
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // box itself.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.cursorRect(c).center() + QPoint(1, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(caretAtClick, 15);
}

TEST(VbScrollBar, ChangeOnEveryValueChangeAndScrollWhileDragging) {
    VbScrollBar bar(Qt::Vertical);
    bar.SetMin(0);
    bar.SetMax(100);
    bar.SetLargeChange(19);
    QSignalSpy change(&bar, &VbScrollBar::Change);
    QSignalSpy scroll(&bar, &VbScrollBar::Scroll);
    bar.SetValue(50);
    ASSERT_EQ(change.count(), 1);
    // Taking the entry out also empties the spy, so the next count starts from zero.
    EXPECT_EQ(change.takeFirst().at(0).toInt(), 50);
    bar.SetValue(50);
    EXPECT_EQ(change.count(), 0) << "no change, no event";

    // Lowering the maximum below the value lowers the value: a change.
    bar.SetMax(40);
    ASSERT_EQ(change.count(), 1);
    EXPECT_EQ(bar.Value(), 40);
    change.clear();

    // A drag: Scroll events only, then one Change when released.
    bar.setSliderDown(true);
    // With the slider held down, a new position moves the thumb but not the value, which stays 40
    // until the release commits 12.
    bar.setSliderPosition(10);
    bar.setSliderPosition(12);
    EXPECT_EQ(scroll.count(), 2);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(bar.Value(), 40);
    EXPECT_EQ(bar.ThumbPosition(), 12);
    bar.setSliderDown(false);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(bar.Value(), 12);

    // A click in the track moves by LargeChange.
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    // 12 plus the large change of 19 is 31, still under the maximum of 40, so nothing is cut off.
    EXPECT_EQ(bar.Value(), 31);
}

TEST(VbScrollBar, KeysGoToTheHandlerInsteadOfMovingTheBar) {
    VbScrollBar bar(Qt::Vertical);
    bar.SetMax(100);
    std::vector<int> keys;
    // This handler returns nothing, unlike the text box's: having the key go to it is enough to
    // keep the bar still.
    bar.KeyDown = [&](QKeyEvent& e) { keys.push_back(e.key()); };
    QTest::keyClick(&bar, Qt::Key_Down);
    QTest::keyClick(&bar, Qt::Key_PageDown);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Down, Qt::Key_PageDown}));
    EXPECT_EQ(bar.Value(), 0);
}

TEST(HexAddressBox, OvertypesHexDigitsOnly) {
    HexAddressBox box;
    box.show();
    box.setFocus();
    box.setSelection(0, 1);
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* text;
        int selStart;
    };
    // The steps share one box and run in order, each starting from the text and selection that the
    // one before left, so moving or removing one changes what the later ones should expect.
    const Step steps[] = {
        {"a enters A", [&] { QTest::keyClicks(&box, QStringLiteral("a")); }, "A000", 1},
        {"G, blank and Backspace do nothing",
         [&] {
             QTest::keyClicks(&box, QStringLiteral("G "));
             QTest::keyClick(&box, Qt::Key_Backspace);
         },
         "A000", 1},
        {"Delete, Home and End do nothing",
         [&] {
             QTest::keyClick(&box, Qt::Key_Delete);
             QTest::keyClick(&box, Qt::Key_Home);
             QTest::keyClick(&box, Qt::Key_End);
         },
         "A000", 1},
        {"Ctrl+V does nothing", [&] { QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier); }, "A000", 1},
        {"Left at 0 stays",
         [&] {
             QTest::keyClick(&box, Qt::Key_Left);
             QTest::keyClick(&box, Qt::Key_Left);
         },
         "A000", 0},
        {"four digits fill the box", [&] { QTest::keyClicks(&box, QStringLiteral("12f4")); }, "12F4", 3},
        {"more digits overtype the last", [&] { QTest::keyClicks(&box, QStringLiteral("9")); }, "12F9", 3},
        {"Right at 3 stays", [&] { QTest::keyClick(&box, Qt::Key_Right); }, "12F9", 3},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(box.text(), QString::fromLatin1(s.text)) << s.name;
        EXPECT_EQ(box.selectionStart(), s.selStart) << s.name;
        EXPECT_EQ(box.selectedText().size(), 1) << s.name;
    }
    EXPECT_EQ(box.Value(), 0x12F9);
}

TEST(HexAddressBox, PastedOrShortTextStaysFourDigits) {
    struct Case {
        const char* name;
        QString pasted;
        const char* text;
    };
    const Case cases[] = {
        {"short", QStringLiteral("12"), "0012"},
        {"long", QStringLiteral("123456"), "1234"},
        {"letters and signs", QStringLiteral("-g1h2"), "0012"},
        {"lower case", QStringLiteral("beef"), "BEEF"},
        {"empty", QString(), "0000"},
    };
    for (const auto& c : cases) {
        HexAddressBox box;
        std::vector<int> values;
        QObject::connect(&box, &HexAddressBox::ValueChanged, [&](int v) { values.push_back(v); });
        box.selectAll();
        box.insert(c.pasted);  // what a paste from the context menu does
        EXPECT_EQ(box.text(), QString::fromLatin1(c.text)) << c.name;
        ASSERT_FALSE(values.empty()) << c.name;
        EXPECT_EQ(values.back(), QString::fromLatin1(c.text).toInt(nullptr, 16)) << c.name;
        for (int v : values) EXPECT_TRUE(v >= 0 && v <= 0xFFFF) << c.name;
    }
}

TEST(HexAddressBox, SetValueWritesFourDigitsAndTheDialogKeysPassOn) {
    HexAddressBox box;
    QSignalSpy changed(&box, &HexAddressBox::ValueChanged);
    box.SetValue(0x1A);
    EXPECT_EQ(box.text(), QStringLiteral("001A"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0x1A);
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&box, &e);
        EXPECT_FALSE(e.isAccepted()) << key;
    }
}

}  // namespace
}  // namespace tessera::platform
