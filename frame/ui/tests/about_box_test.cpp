// The About box on the offscreen platform: stacked labels and its size.
#include "frame/ui/about_box.h"
#include "frame/ui/program_icon.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "frame/ui/main_form.h"
#include "frame/ui/window_registry.h"
#include "platform/events.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"

namespace tessera {
namespace {

// One pixel of rounding between twips and pixels, either way.
constexpr int Pixel = 16;

// Lengthens only the warning and the warranty, adding one sentence to each per repeat; 0 gives the
// texts as shown. Whatever stands above the warning therefore keeps its place at each length.
AboutTexts Texts(int repeat) {
    AboutTexts t = AboutTexts::Shown();
    for (int i = 0; i < repeat; ++i) {
        t.LegalWarningText += QStringLiteral("Figyelmeztetés: ez a program szerzői jogi védelem alatt áll. ");
        t.WarrantyText += QStringLiteral("Korlátozott garancia: a program úgy, ahogy van. ");
    }
    return t;
}

TEST(About, LabelsStackWithoutOverlap) {
    // The shown texts, then one and six extra sentences, so the same rules are tried at three
    // label heights.
    for (int repeat : {0, 1, 6}) {
        About box(Texts(repeat));
        const auto support = box.TwipsOf(box.lblSupport);
        const auto note = box.TwipsOf(box.lblHungarian);
        const auto warning = box.TwipsOf(box.lblWarning);
        const auto warranty = box.TwipsOf(box.lblWarranty);
        const auto trademark = box.TwipsOf(box.lblTrademark);
        EXPECT_NEAR(support.top, 1290, Pixel) << repeat;
        // Each gap is measured from the real bottom of the label above, so it holds however many
        // lines the text wraps to. Two converted readings take part, hence twice the rounding.
        EXPECT_NEAR(note.top, support.Bottom() + 150, 2 * Pixel) << repeat;
        EXPECT_NEAR(warning.top, note.Bottom() + 150, 2 * Pixel) << repeat;
        EXPECT_NEAR(warranty.top, warning.Bottom() + 150, 2 * Pixel) << repeat;
        EXPECT_NEAR(trademark.top, warranty.Bottom() + 450, 2 * Pixel) << repeat;
        EXPECT_NEAR(note.width, 4020, Pixel) << repeat;
        EXPECT_FALSE(box.lblHungarian->isHidden()) << repeat;
        EXPECT_TRUE(box.lblHungarian->font().bold()) << repeat;
        const auto ok = box.TwipsOf(box.OK);
        // OK starts half the trademark's height above it: a trademark at 6000 twips and 240 high
        // puts OK at 5880, and the height checked next is then 5880 + 360 + 600 = 6840.
        EXPECT_NEAR(ok.top, trademark.top - trademark.height / 2, 2 * Pixel) << repeat;
        EXPECT_NEAR(box.WindowHeightTwips(), ok.top + 360 + 600, 2 * Pixel) << repeat;
        // OK stays right of the trademark line; everything lies inside the window.
        EXPECT_LT(box.lblTrademark->geometry().right(), box.OK->geometry().left()) << repeat;
        // Takes in every label of the box, also those not named above; the text in the message
        // tells which one sticks out.
        for (const QLabel* l : box.findChildren<QLabel*>())
            EXPECT_LE(l->geometry().right(), box.width()) << repeat << " " << l->text().toStdString();
        EXPECT_LE(box.OK->geometry().bottom(), box.height()) << repeat;
        EXPECT_LE(box.lblTrademark->geometry().bottom(), box.height()) << repeat;
    }
}

TEST(About, LongerTextsMoveEverythingBelowDownAndGrowTheWindow) {
    About shortBox(Texts(1));
    About longBox(Texts(8));
    // The growth of both lengthened labels together. As the gaps are fixed, all that follows moves
    // by this sum: 600 twips more warning and 400 more warranty push the trademark, OK and the
    // window's height by 1000 each.
    const int grown = longBox.TwipsOf(longBox.lblWarning).height - shortBox.TwipsOf(shortBox.lblWarning).height +
                      longBox.TwipsOf(longBox.lblWarranty).height - shortBox.TwipsOf(shortBox.lblWarranty).height;
    // Without real growth the differences below would hold with nothing moved, so the test stops
    // here.
    ASSERT_GT(grown, 0);
    EXPECT_NEAR(longBox.TwipsOf(longBox.lblTrademark).top - shortBox.TwipsOf(shortBox.lblTrademark).top, grown,
                3 * Pixel);
    EXPECT_NEAR(longBox.TwipsOf(longBox.OK).top - shortBox.TwipsOf(shortBox.OK).top, grown, 3 * Pixel);
    EXPECT_NEAR(longBox.WindowHeightTwips() - shortBox.WindowHeightTwips(), grown, 3 * Pixel);
    EXPECT_GT(longBox.height(), shortBox.height());
    // The longer box grows downwards only: its top edge stays put, in twips and in pixels.
    EXPECT_EQ(longBox.WindowTopTwips(), shortBox.WindowTopTwips());
    EXPECT_EQ(longBox.y(), shortBox.y());
}

TEST(About, TextsAndOk) {
    About box(Texts(0));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("A Tessera névjegye"));
    EXPECT_EQ(box.lblVersion->text(), QStringLiteral("Tessera 1.1c verzió"));
    EXPECT_TRUE(box.lblTranslationCredit->text().startsWith(QStringLiteral("Magyarítás: ")));
    EXPECT_EQ(box.lblTrademark->text(), QStringLiteral("A Z80® a Zilog Inc. bejegyzett védjegye."));
    EXPECT_TRUE(box.lblSupport->text().startsWith(
        QStringLiteral("Támogatást és programfrissítési információkat a következő WWW címen talál: ")));
    EXPECT_TRUE(box.OK->isDefault());
    box.show();
    // The key goes to the dialog, not to the button, and QDialog passes Return to its visible
    // default button. The box must therefore be shown first.
    QTest::keyClick(&box, Qt::Key_Return);
    // A rejected dialog would be hidden too; the result tells that OK closed it.
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

TEST(About, TheFramesAboutItemShowsItModally) {
    MainForm frame;
    frame.Load();
    QString shown;
    {
        // The runner receives the dialog and presses OK itself, so no one has to answer it. The
        // title is noted before the type is tested, so a wrong dialog shows up by name below.
        platform::ScopedHook modal(platform::SetModalRunner, [&](QDialog& d) {
            shown = d.windowTitle();
            if (auto* box = qobject_cast<About*>(&d)) box->OK->click();
            return d.result();
        });
        frame.mnuAbout_Click();
    }
    // Stays empty if the runner was never called, so this also proves that the box came up
    // modally.
    EXPECT_EQ(shown, QStringLiteral("A Tessera névjegye"));
    platform::FlushDeferredDeletes();
}

// The program's icon: on the frame, on every child window and dialog, and
// large in the About box.
TEST(About, TheProgramIconIsEverywhere) {
    MainForm frame;
    frame.Load();
    // Icons have no comparison of their own, so each is drawn at 32 pixels and compared as an
    // image.
    const QImage icon = ProgramIcon().pixmap(32).toImage();
    EXPECT_EQ(frame.windowIcon().pixmap(32).toImage(), icon);
    frame.mnuMemoryViewer_Click();
    auto* memory = qobject_cast<platform::ChildWindow*>(frame.LoadedWindow(WindowKind::Memory));
    ASSERT_NE(memory, nullptr);
    // Read from the MDI subwindow around the memory window, whose title bar carries the icon.
    EXPECT_EQ(memory->SubWindow()->windowIcon().pixmap(32).toImage(), icon);
    QImage shown;
    QImage dialogIcon;
    {
        platform::ScopedHook modal(platform::SetModalRunner, [&](QDialog& d) {
            dialogIcon = d.windowIcon().pixmap(32).toImage();
            if (auto* box = qobject_cast<About*>(&d)) {
                shown = box->Image1->pixmap().toImage();
                box->OK->click();
            }
            return d.result();
        });
        frame.mnuAbout_Click();
    }
    EXPECT_EQ(dialogIcon, icon);
    // A missing picture has to stop the test here: an empty size would draw an empty icon, and two
    // null images compare equal.
    ASSERT_FALSE(shown.isNull()) << "the About box shows the icon";
    // The icon is drawn at the size the box shows, so the check depends on no fixed size.
    EXPECT_EQ(shown, ProgramIcon().pixmap(shown.size()).toImage());
    frame.CloseAllChildren();
    platform::FlushDeferredDeletes();
}

}  // namespace
}  // namespace tessera
