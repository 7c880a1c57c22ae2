// Forms built from a table of controls: what each row makes, where it
// stands in twips, and how it starts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <array>
#include <vector>

#include "platform/control_table.h"
#include "platform/twips.h"

namespace tessera::platform {
namespace {

// The pixel rectangle expected for a place in twips. Each of the four values is converted on its
// own, as a width and not as the difference of two converted edges.
QRect Twips(const QWidget* w, int left, int top, int width, int height) {
    return {TwipsToPixelsX(left, w), TwipsToPixelsY(top, w), TwipsToPixelsX(width, w), TwipsToPixelsY(height, w)};
}

// Gives BuildControls one row for each of several kinds and flags, then checks the widgets through
// the pointers that the rows filled. The row "Unkept" passes no pointer, so its label can be
// reached only as made[4].
TEST(ControlTable, RowsMakeTheirControlsInOrderWhereTheTableSays) {
    using namespace controls;
    // Owns the controls as its children and deletes them with itself, so the raw pointers below
    // need no delete.
    QDialog form;
    QLabel* caption = nullptr;
    QLineEdit* box = nullptr;
    QCheckBox* tick = nullptr;
    QSlider* slider = nullptr;
    QPushButton* laidOut = nullptr;
    // clang-format off
    const std::vector<QWidget*> made = BuildControls(&form, {
        {Label, &caption, "Caption", "Keres:", {60, 135}},
        {TextBox, &box, "Box", "", {1110, 90, 2745, 300}, Disabled},
        {CheckBox, &tick, "Tick", "kicsi/&NAGY, egy hosszú felirat", {60, 975, 300, 210}, Checked | BoxRight},
        {Slider, &slider, "Slider", "", {45, 585, 2235, 270}},
        {Label, nullptr, "Unkept", "M1", {390, 255}, Hidden},
        {Button, &laidOut, "LaidOut", "Stack", InLayout},
    });
    // clang-format on

    ASSERT_EQ(made, (std::vector<QWidget*>{caption, box, tick, slider, made[4], laidOut}));
    // children() keeps the order in which children were added. The whole list is compared, so a
    // helper widget left in the form would fail the test too.
    QStringList names;
    for (QObject* child : form.children()) names << child->objectName();
    EXPECT_EQ(names, QStringList({"Caption", "Box", "Tick", "Slider", "Unkept", "LaidOut"})) << "made in row order";

    // A label without a width fits its text; a control with one takes it.
    EXPECT_EQ(caption->geometry(), QRect(Twips(caption, 60, 135, 0, 0).topLeft(), caption->sizeHint()));
    EXPECT_EQ(box->geometry(), Twips(box, 1110, 90, 2745, 300));
    EXPECT_FALSE(box->isEnabled());
    // A check box too narrow for its caption widens to it.
    EXPECT_EQ(tick->geometry().topLeft(), Twips(tick, 60, 975, 0, 0).topLeft());
    EXPECT_EQ(tick->width(), tick->sizeHint().width());
    // Together with the line above this shows real widening: the width equals the hint, and the
    // hint exceeds the 300 twips that the row asked for.
    EXPECT_GT(tick->width(), TwipsToPixelsX(300, tick));
    EXPECT_TRUE(tick->isChecked());
    EXPECT_EQ(tick->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal) << "along its longer side";
    // The form is never shown, so isVisible() would be false for its other controls too;
    // isHidden() tells a child hidden on purpose from one that waits for its parent.
    EXPECT_TRUE(made[4]->isHidden());
    EXPECT_EQ(laidOut->text(), QStringLiteral("Stack"));
    // No layout is set on this form, so the button still stands where a new child widget starts.
    EXPECT_EQ(laidOut->pos(), QPoint(0, 0)) << "left to the form's layout";
}

// Both rows give a width of 2000 twips and no height, so the text can only add lines. The long
// text is the same kind of sentence six times over.
TEST(ControlTable, WrappingLabelsKeepTheirWidthAndGrowWithTheirText) {
    using namespace controls;
    QDialog form;
    QLabel *shortText = nullptr, *longText = nullptr;
    // clang-format off
    BuildControls(&form, {
        {Label, &shortText, "Short", "Egy sor.", {330, 1290, 2000}, Wraps},
        {Label, &longText, "Long", QString("Egy sor, amely nem fér ki egy sorban. ").repeated(6), {330, 1290, 2000},
         Wraps | Bold},
    });
    // clang-format on
    EXPECT_EQ(shortText->width(), TwipsToPixelsX(2000, shortText));
    EXPECT_EQ(longText->width(), shortText->width());
    // A loose bound, because the exact number of lines depends on the font in use.
    EXPECT_GT(longText->height(), 3 * shortText->height());
    EXPECT_TRUE(longText->font().bold());
}

// Builds the same text twice, once in the form's own font and once in a font three times as large.
TEST(ControlTable, AGivenFontSizesTheControlsThatFitTheirText) {
    using namespace controls;
    QDialog form;
    QFont large = form.font();
    large.setPointSizeF(large.pointSizeF() * 3);
    QLabel *plain = nullptr, *inFont = nullptr;
    BuildControls(&form, {{Label, &plain, "Plain", "Aktuális utasítás", {0, 0}}});
    BuildControls(&form, {{Label, &inFont, "InFont", "Aktuális utasítás", {0, 0}}}, large);
    EXPECT_EQ(inFont->font(), large);
    // The hint is computed from the large font, so a label sized before it got that font would
    // fail here.
    EXPECT_EQ(inFont->size(), inFont->sizeHint());
    // Asks for twice the width, not three times, since glyph widths need not grow exactly with the
    // point size.
    EXPECT_GT(inFont->width(), 2 * plain->width());
}

TEST(ControlTable, EnterPressesTheDefaultButtonAndNoOther) {
    using namespace controls;
    QDialog form;
    QLineEdit* box = nullptr;
    QPushButton *other = nullptr, *fallback = nullptr;
    // clang-format off
    BuildControls(&form, {
        {TextBox, &box, "Box", "", {60, 60, 1500, 300}},
        {Button, &other, "Other", "&Keresés", {60, 500, 1170, 360}},
        {Button, &fallback, "Default", "Kö&vetkező", {1300, 500, 1170, 360}, DefaultButton},
    });
    // clang-format on
    int otherPresses = 0, defaultPresses = 0;
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherPresses; });
    QObject::connect(fallback, &QPushButton::clicked, [&] { ++defaultPresses; });
    form.show();
    // A QPushButton in a dialog is auto-default unless told otherwise, and would take Enter while
    // it has the focus. The second round, with the focus on other, fails unless the table turns
    // that off.
    for (QWidget* focus : {static_cast<QWidget*>(box), static_cast<QWidget*>(other)}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
    }
    EXPECT_EQ(otherPresses, 0);
    // One press from each of the two rounds.
    EXPECT_EQ(defaultPresses, 2);
}

TEST(ControlTable, RowsMadeInALoopTakeTheirNamesAndPlacesFromIt) {
    using namespace controls;
    QDialog form;
    // The rows hold the addresses of these elements until BuildControls writes through them, so
    // the storage must not move as a growing vector's could.
    std::array<QLabel*, 3> letters{};
    std::vector<ControlRow> rows;
    // For i = 2 the row is named "Letter(2)", shows "c" and starts 390 twips from the left.
    for (int i = 0; i < 3; ++i)
        rows.push_back({Label,
                        &letters[static_cast<size_t>(i)],
                        QStringLiteral("Letter(%1)").arg(i),
                        QString(QChar(u'a' + i)),
                        {195 * i, 420, 360, 240},
                        Centred});
    const std::vector<QWidget*> made = BuildControls(&form, rows);

    // Stops the test on a mismatch, before the loop below dereferences pointers that may still be
    // null.
    ASSERT_EQ(made, (std::vector<QWidget*>{letters[0], letters[1], letters[2]}));
    for (int i = 0; i < 3; ++i) {
        const QLabel* letter = letters[static_cast<size_t>(i)];
        EXPECT_EQ(letter->objectName(), QStringLiteral("Letter(%1)").arg(i));
        EXPECT_EQ(letter->text(), QString(QChar(u'a' + i)));
        // At 195 twips apart and 360 wide the labels overlap, and each must still keep its own
        // place and full width.
        EXPECT_EQ(letter->geometry(), Twips(letter, 195 * i, 420, 360, 240));
        // Centred applies across the label only; the text stays at its top.
        EXPECT_EQ(letter->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    }
}

}  // namespace
}  // namespace tessera::platform
