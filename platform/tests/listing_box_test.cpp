// The read-only listing box: positions over CR LF lines, selection, code
// changes, keys, mouse and search.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include "platform/listing_box.h"
#include "platform/text_box.h"

namespace tessera::platform {
namespace {

// Exercises the read-only listing box through its own calls and through simulated keys, mouse
// clicks and hand-made key events. Several tests share this text, and their numbers come from its
// layout: lines start at 0, 13 and 33, and the empty line after the last break starts at 46, which
// is also the length. Positions count CR and LF as one character each. A test makes its own box,
// so no selection or handler passes from one to the next.
const QString Text = QStringLiteral("0000    NOP\r\n0001    LD   A,05H\r\n0003    NOP\r\n");

TEST(ListingBox, LinesAndPositionsCountCrLfAsTwoCharacters) {
    ListingBox box;
    box.SetText(Text);
    EXPECT_EQ(box.Text(), Text);
    EXPECT_EQ(box.LineCount(), 4) << "the empty line after the last break counts";
    const struct {
        int position, line;
    } cases[] = {{0, 0}, {11, 0}, {12, 0}, {13, 1}, {32, 1}, {35, 2}, {static_cast<int>(Text.size()), 3}};
    for (const auto& c : cases) EXPECT_EQ(box.LineOf(c.position), c.line) << c.position;
    EXPECT_EQ(box.LineStart(1), 13);
    EXPECT_EQ(box.LineEnd(0), 11) << "before the CR";
    EXPECT_EQ(box.LineEnd(3), Text.size());
}

TEST(ListingBox, SelectionIsKeptWithinTheText) {
    ListingBox box;
    box.SetText(Text);
    box.Select(21, 4);
    EXPECT_EQ(box.SelStart(), 21);
    EXPECT_EQ(box.SelLength(), 4);
    EXPECT_EQ(box.SelText(), QStringLiteral("LD  "));
    box.Select(-5, 3);
    EXPECT_EQ(box.SelStart(), 0);
    // Position 45 holds the last character, so one of the ten asked for is left to select.
    box.Select(Text.size() - 1, 10);
    EXPECT_EQ(box.SelLength(), 1);
    box.SetSelStart(9999);
    EXPECT_EQ(box.SelStart(), Text.size());
    EXPECT_EQ(box.SelLength(), 0);
    box.SetText(Text);
    EXPECT_EQ(box.SelStart(), 0) << "a new text puts the caret at its beginning";
}

TEST(ListingBox, CodeChangesTheTextButTypingNever) {
    ListingBox box;
    box.SetText(Text);
    box.ReplaceCharacter(4, QLatin1Char('*'));
    EXPECT_EQ(box.Text().left(13), QStringLiteral("0000*   NOP\r\n"));
    box.ReplaceCharacter(Text.size(), QLatin1Char('*'));  // outside: nothing
    EXPECT_EQ(box.Text().size(), Text.size());
    // The three characters of NOP give way to four: the caret lands at 8 + 4 = 12 and the next
    // line moves from 13 to 14.
    box.Select(8, 3);
    box.SetSelText(QStringLiteral("HALT"));
    EXPECT_EQ(box.Text().left(14), QStringLiteral("0000*   HALT\r\n"));
    EXPECT_EQ(box.SelStart(), 12) << "the caret after the inserted text";
    EXPECT_EQ(box.LineStart(1), 14);

    const QString before = box.Text();
    // In the middle of a line both Delete and Backspace would have a character to remove, so an
    // unchanged text proves something.
    box.SetSelStart(2);
    for (int key : {int(Qt::Key_A), int(Qt::Key_Delete), int(Qt::Key_Backspace), int(Qt::Key_Return)})
        QTest::keyClick(&box, Qt::Key(key));
    EXPECT_EQ(box.Text(), before);
}

TEST(ListingBox, KeyHandlersCanDiscardKeys) {
    ListingBox box;
    box.SetText(Text);
    int presses = 0;
    // Returning true discards the key, so the caret stays at 0; returning false, as KeyPress does
    // below, lets it through.
    box.KeyDown = [](QKeyEvent& e) { return e.key() == Qt::Key_Down; };
    box.KeyPress = [&presses](QChar) {
        ++presses;
        return false;
    };
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.SelStart(), 0) << "discarded";
    QTest::keyClick(&box, Qt::Key_Right);
    EXPECT_EQ(box.SelStart(), 1);
    QTest::keyClick(&box, Qt::Key_Q);
    EXPECT_EQ(presses, 1) << "a character reaches KeyPress";
}

// The listing box and the text box hand KeyPress the same characters.
template <class Box>
QString CharactersThatReachKeyPress(const QString& text, Qt::KeyboardModifiers modifiers) {
    Box box;
    QString reached;
    // The handler's true discards the character after it has been noted down.
    box.KeyPress = [&reached](QChar c) {
        reached += c;
        return true;
    };
    // The key code is unknown on purpose, so the text alone tells which character was typed.
    // sendEvent returns after delivery, so the result can be read at once and the box need not be
    // shown.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, modifiers, text);
    QApplication::sendEvent(&box, &press);
    return reached;
}

TEST(ListingBox, ControlCharactersReachKeyPressAsInTheTextBox) {
    // An empty last column means that the character must not reach KeyPress at all.
    const struct {
        const char* name;
        QString text;
        Qt::KeyboardModifiers modifiers;
        QString reaches;
    } cases[] = {
        {"a letter", QStringLiteral("q"), Qt::NoModifier, QStringLiteral("q")},
        {"Enter", QStringLiteral("\r"), Qt::NoModifier, QStringLiteral("\r")},
        {"Backspace", QStringLiteral("\b"), Qt::NoModifier, QStringLiteral("\b")},
        {"Esc", QStringLiteral("\x1B"), Qt::NoModifier, QStringLiteral("\x1B")},
        {"Ctrl+Q", QStringLiteral("\x11"), Qt::ControlModifier, QStringLiteral("\x11")},
        {"Tab", QStringLiteral("\t"), Qt::NoModifier, QString()},
        {"Linefeed", QStringLiteral("\n"), Qt::NoModifier, QString()},
        {"Delete", QStringLiteral("\x7F"), Qt::NoModifier, QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharactersThatReachKeyPress<ListingBox>(c.text, c.modifiers), c.reaches) << c.name;
        EXPECT_EQ(CharactersThatReachKeyPress<TextBox>(c.text, c.modifiers), c.reaches) << c.name;
    }
}

TEST(ListingBox, ArrowsCrossLinesAndKeepTheColumn) {
    ListingBox box;
    box.SetText(Text);
    box.SetSelStart(11);
    QTest::keyClick(&box, Qt::Key_Right);
    EXPECT_EQ(box.SelStart(), 13) << "over the CR LF";
    QTest::keyClick(&box, Qt::Key_Left);
    EXPECT_EQ(box.SelStart(), 11);
    box.SetSelStart(13 + 15);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.SelStart(), 33 + 11) << "a shorter line: its end";
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.SelStart(), 13 + 15) << "back at the kept column";
    // The selection is anchored at 28. The first step goes to 44 and the second to the empty last
    // line at 46, which makes a length of 18.
    QTest::keyClick(&box, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(box.SelStart(), 28);
    EXPECT_EQ(box.SelLength(), Text.size() - 28);
}

TEST(ListingBox, MouseClickAndDragSelect) {
    ListingBox box;
    box.resize(300, 200);
    box.SetText(Text);
    const QFontMetrics fm = box.fontMetrics();
    const int y = fm.lineSpacing() + fm.lineSpacing() / 2;  // the second line
    // Just past the eight characters in front of the code, so the click falls at column 8,
    // position 21.
    const int x = 2 + fm.horizontalAdvance(QStringLiteral("0001    ")) + 1;
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_EQ(box.SelStart(), 13 + 8);
    // One line lower at the same column is 33 + 8 = 41; extended from 21, the selection is 20
    // long.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(x, y + fm.lineSpacing()));
    EXPECT_EQ(box.SelStart(), 13 + 8);
    EXPECT_EQ(box.SelLength(), 33 + 8 - 21);
}

TEST(ListingBox, SearchSelectsTheHitAndScrollsItIntoView) {
    ListingBox box;
    box.resize(300, 100);
    QString big;
    // Lines have 13 characters with the break, and 2000 is 7D0 in hex, which is why the added line
    // carries 07D0. Its HALT starts at 26000 + 8.
    for (int i = 0; i < 2000; ++i) big += QStringLiteral("%1    NOP\r\n").arg(i, 4, 16, QLatin1Char('0')).toUpper();
    box.SetText(big + QStringLiteral("07D0    HALT\r\n"));
    EXPECT_EQ(box.Find(QStringLiteral("halt"), 0, false), 2000 * 13 + 8);
    EXPECT_EQ(box.SelLength(), 4);
    EXPECT_GE(box.verticalScrollBar()->value() + box.VisibleLines(), 2001) << "the hit is in view";
    EXPECT_EQ(box.Find(QStringLiteral("halt"), 0, true), -1) << "case matched";
    EXPECT_EQ(box.SelStart(), 2000 * 13 + 8) << "a miss keeps the selection";
    EXPECT_EQ(box.Find(QString(), 0, false), -1);
    EXPECT_EQ(box.Find(QStringLiteral("NOP"), box.TextLength() + 1, false), -1);
}

}  // namespace
}  // namespace tessera::platform
