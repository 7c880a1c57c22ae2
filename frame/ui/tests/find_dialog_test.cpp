// The find and replace dialog on the offscreen platform, run against both
// kinds of text box an owner can hand it: the read-only listing box and an
// editable plain text box.
#include "frame/ui/find_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/events.h"
#include "platform/listing_box.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "platform/scoped_hook.h"

namespace tessera {
namespace {

// An owner window with a text box of one kind or the other.
class TestOwner : public QWidget, public FindOwner {
public:
    // Exactly one of listing_ and edit_ is set, and box_ then points to the interface the dialog
    // works on. Both widgets are children of this window, so Qt deletes them with it.
    explicit TestOwner(bool listing) {
        if (listing) {
            listing_ = new platform::ListingBox(this);
            box_ = listing_;
        } else {
            edit_ = new QPlainTextEdit(this);
            // The adapter is held here and not by Qt's parent tree. Members are destroyed before
            // the QWidget base deletes its children, so the adapter goes before the edit it wraps.
            adapter_ = std::make_unique<platform::PlainTextRichTextBox>(edit_);
            box_ = adapter_.get();
        }
        resize(400, 300);
    }
    // The text goes to the concrete widget, so the branch has to follow the same choice as the
    // constructor.
    void SetText(const QString& t) {
        if (listing_)
            listing_->SetText(t);
        else
            edit_->setPlainText(t);
    }
    platform::RichTextBox& Box() { return *box_; }

private:
    platform::ListingBox* listing_ = nullptr;
    QPlainTextEdit* edit_ = nullptr;
    std::unique_ptr<platform::PlainTextRichTextBox> adapter_;
    platform::RichTextBox* box_ = nullptr;
};

// The parameter is true for the listing box and false for the plain text edit. Each TEST_P below
// runs once with either, so its expected positions must hold for both.
class FindDialogTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { owner_ = std::make_unique<TestOwner>(GetParam()); }
    // An open dialog is cancelled while its owner still exists, then the owners go, and the flush
    // runs last to carry out the deletions that were put off.
    void TearDown() override {
        if (frmFind* d = slot_.data()) d->Cancel->click();
        owner_.reset();
        other_.reset();
        platform::FlushDeferredDeletes();
    }

    // Opens the dialog for the owner with text, typing what into Find what.
    frmFind* Open(const QString& text, const QString& what,
                  frmFind::Arrangement arrangement = frmFind::Arrangement::FindAndReplace) {
        // The text is in place before the dialog opens. Find what is filled in afterwards, because
        // a new dialog takes the owner's LastFind and a loaded one keeps its old text; setText
        // overrides both.
        owner_->SetText(text);
        frmFind* d = frmFind::Open(slot_, owner_.get(), *owner_, owner_->Box(), arrangement);
        d->FindWhat->setText(what);
        return d;
    }
    // The result has to be kept in a variable for as long as searches may miss, since the hook
    // lasts as long as that object. The replacement runner starts no event loop, so a miss cannot
    // block the test.
    platform::ScopedHook<platform::ModalRunner> CountNotFound() {
        return {platform::SetModalRunner, [this](QDialog& d) {
                    auto* box = qobject_cast<frmFindNotFound*>(&d);
                    EXPECT_NE(box, nullptr) << "only the not-found box is shown modally";
                    if (box) {
                        notFoundTexts_.push_back(box->Label1->text());
                        // The click comes before result() is read below, because pressing OK is
                        // what gives the box its result.
                        box->OK->click();
                    }
                    return d.result();
                }};
    }
    int Sel() { return owner_->Box().SelStart(); }
    int Len() { return owner_->Box().SelLength(); }

    std::unique_ptr<TestOwner> owner_, other_;
    std::vector<QString> notFoundTexts_;
    // beeps_ is declared before beep_, so the counter is initialised before the hook can count and
    // is destroyed after the hook is gone.
    int beeps_ = 0;
    platform::ScopedHook<platform::BeepHook> beep_{platform::SetBeepHook, [this] { ++beeps_; }};
    FindDialogSlot slot_;
};

TEST_P(FindDialogTest, LoadSetsCaptionsAndDisablesTheButtonsUntilThereIsText) {
    frmFind* d = Open("", "", frmFind::Arrangement::FindAndReplace);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Keresés"));
    EXPECT_EQ(d->Label1->text(), QStringLiteral("Keres:"));
    EXPECT_EQ(d->Label2->text(), QStringLiteral("Cserél:"));
    EXPECT_EQ(d->IgnoreCase->text(), QStringLiteral("kicsi/&NAGY"));
    EXPECT_EQ(d->Find->text(), QStringLiteral("&Keresés"));
    EXPECT_EQ(d->FindNext->text(), QStringLiteral("Kö&vetkező"));
    EXPECT_EQ(d->Replace->text(), QStringLiteral("&Cserél"));
    EXPECT_EQ(d->ReplaceAll->text(), QStringLiteral("Mi&ndet cserél"));
    EXPECT_EQ(d->Cancel->text(), QStringLiteral("&Mégsem"));
    EXPECT_TRUE(d->IgnoreCase->isChecked());
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from buttons and a line edit.
    for (QWidget* w :
         {static_cast<QWidget*>(d->Find), static_cast<QWidget*>(d->FindNext), static_cast<QWidget*>(d->Replace),
          static_cast<QWidget*>(d->ReplaceAll), static_cast<QWidget*>(d->ReplaceWith)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    d->FindWhat->setText("x");
    EXPECT_TRUE(d->Find->isEnabled());
    EXPECT_TRUE(d->FindNext->isEnabled());
    EXPECT_TRUE(d->Replace->isEnabled());
    EXPECT_FALSE(d->ReplaceAll->isEnabled()) << "only in replace mode";
    // Emptying the field has to disable the button again, so the state follows the text both ways
    // and is not merely switched on by the first character.
    d->FindWhat->clear();
    EXPECT_FALSE(d->Find->isEnabled());
}

TEST_P(FindDialogTest, FindFromTheFirstCharacterAndFindNextOverlapping) {
    auto notFound = CountNotFound();
    // "AA" occurs in "AAA b" at 0 and at 1. After the hit at 0 a search from 1 finds the second
    // one, while a search from 2, past the whole match, would miss it.
    frmFind* d = Open("AAA b", "AA");
    d->Find->click();
    EXPECT_EQ(Sel(), 0) << "a match at the very first character is found";
    EXPECT_EQ(Len(), 2);
    // The first hit turns the caption from "&Mégsem" into "&Bezár", since by then the search has
    // already changed the owner's selection.
    EXPECT_EQ(d->Cancel->text(), QStringLiteral("&Bezár"));
    d->FindNext->click();
    EXPECT_EQ(Sel(), 1) << "the next occurrence may overlap the current one";
    d->FindNext->click();
    EXPECT_EQ(Sel(), 1) << "a miss leaves the selection";
    EXPECT_EQ(Len(), 2);
    // Three searches ran but a single text was recorded, so the two hits showed no box.
    EXPECT_EQ(notFoundTexts_, std::vector<QString>{QStringLiteral("Nincs találat !")});
    EXPECT_EQ(owner_->LastFind, QStringLiteral("AA"));
    EXPECT_EQ(owner_->FindIgnoreCase, 1);
}

TEST_P(FindDialogTest, CaseRuleAndWhatTheOwnerLearns) {
    auto notFound = CountNotFound();
    const struct {
        const char* name;
        bool ignoreCase;
        const char* what;
        int hit;  // -1: nothing found
    } cases[] = {
        {"ignoring case finds upper case", true, "nop", 4},
        {"matching case skips upper case", false, "nop", 11},
        {"matching case, none at all", false, "NoP", -1},
    };
    // In "LD  NOP xx nop" the upper-case word starts at 4 and the lower-case one at 11. The dialog
    // stays open between rounds, so the later calls of Open reuse it and the tick is set afresh
    // each time.
    for (const auto& c : cases) {
        owner_->LastFind = "before";
        // 7 is neither of the values a hit stores, 0 or 1, so any write after a miss would show.
        owner_->FindIgnoreCase = 7;
        frmFind* d = Open("LD  NOP xx nop", c.what);
        d->IgnoreCase->setChecked(c.ignoreCase);
        // The selection starts behind the first word. A hit at 4 therefore proves that Find begins
        // at the start of the text and not at the selection.
        owner_->Box().Select(8, 2);
        notFoundTexts_.clear();
        d->Find->click();
        if (c.hit >= 0) {
            EXPECT_EQ(Sel(), c.hit) << c.name;
            EXPECT_EQ(owner_->LastFind, QString(c.what)) << c.name;
            EXPECT_EQ(owner_->FindIgnoreCase, c.ignoreCase ? 1 : 0) << c.name;
            EXPECT_TRUE(notFoundTexts_.empty()) << c.name;
        } else {
            EXPECT_EQ(owner_->LastFind, QStringLiteral("before")) << c.name << ": a miss changes no owner state";
            EXPECT_EQ(owner_->FindIgnoreCase, 7) << c.name;
            EXPECT_EQ(notFoundTexts_.size(), 1u) << c.name;
            EXPECT_EQ(Sel(), 8) << c.name << ": a miss changes no selection";
            EXPECT_EQ(Len(), 2) << c.name;
        }
    }
}

TEST_P(FindDialogTest, OwnersFindNextStartsTwoAfterTheSelectionWithTheLastHitsCaseRule) {
    auto notFound = CountNotFound();
    // The A's stand at 0, 1 and 4. From a selection at 0 the owner's repeat starts at 2 and so
    // reaches 4; from 4 it would start at 6, beyond the five characters, and misses.
    frmFind* d = Open("AA xA", "a");
    d->IgnoreCase->setChecked(false);
    d->Find->click();  // matching case: no "a" at all
    EXPECT_TRUE(owner_->LastFind.isEmpty());
    d->IgnoreCase->setChecked(true);
    d->Find->click();
    ASSERT_EQ(Sel(), 0);
    d->Cancel->click();
    // The dialog is really gone before the owner repeats the search, so the repeat can rest on
    // LastFind and FindIgnoreCase alone.
    platform::FlushDeferredDeletes();
    EXPECT_EQ(slot_.data(), nullptr);

    // The failed search with case matched has already recorded one text, which would spoil the
    // count below.
    notFoundTexts_.clear();
    EXPECT_EQ(OwnerFindNext(*owner_, owner_->Box(), owner_.get()), 4) << "the A at 1 is passed over";
    EXPECT_EQ(Sel(), 4);
    EXPECT_EQ(OwnerFindNext(*owner_, owner_->Box(), owner_.get()), -1);
    EXPECT_EQ(Sel(), 4) << "a miss leaves the selection";
    EXPECT_EQ(notFoundTexts_.size(), 1u);
    owner_->FindIgnoreCase = 0;
    // With the selection back at 0 the A at 4 is in reach again, so the case rule alone explains
    // the miss.
    owner_->Box().SetSelStart(0);
    EXPECT_EQ(OwnerFindNext(*owner_, owner_->Box(), owner_.get()), -1) << "case matched: no lower-case a";

    owner_->LastFind.clear();
    notFoundTexts_.clear();
    // An empty LastFind gives the same -1 as a miss, but without the box; a caller cannot tell the
    // two apart by the result.
    EXPECT_EQ(OwnerFindNext(*owner_, owner_->Box(), owner_.get()), -1);
    EXPECT_TRUE(notFoundTexts_.empty()) << "nothing to repeat: nothing happens";
}

TEST_P(FindDialogTest, AfterAFailedSearchTheOwnerStillRepeatsTheLastHit) {
    auto notFound = CountNotFound();
    frmFind* d = Open("one two one", "one");
    d->Find->click();
    d->FindWhat->setText("three");
    // The miss leaves both LastFind and the selection at 0 as they were. The owner's repeat then
    // looks for "one" from 2 and finds it at 8.
    d->FindNext->click();
    EXPECT_EQ(owner_->LastFind, QStringLiteral("one"));
    EXPECT_EQ(OwnerFindNext(*owner_, owner_->Box(), owner_.get()), 8);
}

TEST_P(FindDialogTest, ReplaceEntersReplaceModeThenReplacesAMatchingSelection) {
    auto notFound = CountNotFound();
    // The matches start at 0, 8 and 12, with "dog" at 4. The first one is never selected here and
    // survives to the end, which shows that the search does not wrap round.
    frmFind* d = Open("cat dog cat cat", "cat");
    d->ReplaceWith->setText("x");
    d->Replace->click();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Cserél")) << "the first press only enters replace mode";
    EXPECT_TRUE(d->ReplaceMode());
    EXPECT_TRUE(d->ReplaceAll->isEnabled());
    EXPECT_TRUE(d->ReplaceWith->isEnabled());
    EXPECT_TRUE(d->Label2->isEnabled());
    EXPECT_EQ(owner_->Box().Text(), QStringLiteral("cat dog cat cat"));

    owner_->Box().Select(4, 3);  // "dog": does not match
    d->Replace->click();
    EXPECT_EQ(owner_->Box().Text(), QStringLiteral("cat dog cat cat")) << "a selection that does not match is kept";
    EXPECT_EQ(Sel(), 8) << "and the search goes on";
    // Replacing three characters at 8 by one moves the last match from 12 to 10. The next search
    // must count from the end of the replacement in the changed text.
    d->Replace->click();
    EXPECT_EQ(owner_->Box().Text(), QStringLiteral("cat dog x cat"));
    EXPECT_EQ(Sel(), 10) << "the occurrence right after the replacement is found";
    // This press replaces the match at 10 and then searches on; with nothing left behind it, that
    // search brings up the one box counted below.
    d->Replace->click();
    EXPECT_EQ(owner_->Box().Text(), QStringLiteral("cat dog x x"));
    EXPECT_TRUE(notFoundTexts_.size() == 1u) << "the last search found nothing more";
}

TEST_P(FindDialogTest, ReplaceAllTable) {
    auto notFound = CountNotFound();
    const struct {
        const char* name;
        const char* text;
        const char* what;
        const char* with;
        bool ignoreCase;
        const char* expected;
    } cases[] = {
        {"from the first character", "a-a-a", "a", "bb", true, "bb-bb-bb"},
        {"empty replacement of adjacent matches", "AAA", "A", "", true, ""},
        {"replacement containing the search text", "aaa", "a", "aa", true, "aaaaaa"},
        {"ignoring case", "Nop nop NOP", "nop", "X", true, "X X X"},
        {"matching case", "Nop nop NOP", "nop", "X", false, "Nop X NOP"},
        {"nothing to replace", "abc", "z", "y", true, "abc"},
    };
    // The search must go on right behind the inserted text. For "aaa" with "aa" it would otherwise
    // find its own output again and never end; for "AAA" with nothing it must look at 0 again,
    // since stepping on by one would leave an A.
    for (const auto& c : cases) {
        frmFind* d = Open(c.text, c.what);
        // ReplaceAll is disabled outside replace mode, and click() does nothing on a disabled
        // button, so this press has to come first.
        d->Replace->click();  // replace mode
        d->IgnoreCase->setChecked(c.ignoreCase);
        d->ReplaceWith->setText(c.with);
        notFoundTexts_.clear();
        d->ReplaceAll->click();
        EXPECT_EQ(owner_->Box().Text(), QString(c.expected)) << c.name;
        EXPECT_FALSE(d->ReplaceAllRunning()) << c.name;
        EXPECT_TRUE(notFoundTexts_.empty()) << c.name << ": no box during Replace all";
        // The dialog is closed after each row because a loaded one keeps its mode. In replace mode
        // the Replace press at the top of the next round would start replacing instead of
        // switching.
        d->Cancel->click();
        platform::FlushDeferredDeletes();
    }
}

TEST_P(FindDialogTest, FindOnlyOwnerRearrangesALoadedReplaceDialog) {
    frmFind* d = Open("text", "t", frmFind::Arrangement::FindAndReplace);
    d->Replace->click();
    ASSERT_EQ(d->windowTitle(), QStringLiteral("Cserél"));
    EXPECT_TRUE(d->ReplaceWith->isVisible());
    // The height is taken before the second Open rearranges the same dialog, as there is no second
    // one to compare with.
    const int replaceHeight = d->height();

    other_ = std::make_unique<TestOwner>(GetParam());
    // This differs from the text in the dialog, so the check on FindWhat below shows that a
    // redirected dialog does not load the new owner's last search.
    other_->LastFind = "other";
    frmFind* again = frmFind::Open(slot_, other_.get(), *other_, other_->Box(), frmFind::Arrangement::FindOnly);
    EXPECT_EQ(again, d) << "one dialog";
    EXPECT_EQ(d->frmForm(), static_cast<FindOwner*>(other_.get()));
    EXPECT_EQ(d->frmText(), &other_->Box()) << "redirected to the other owner's text box";
    for (QWidget* w : {static_cast<QWidget*>(d->Replace), static_cast<QWidget*>(d->ReplaceAll),
                       static_cast<QWidget*>(d->ReplaceWith), static_cast<QWidget*>(d->Label2)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Cserél")) << "the mode stays";
    EXPECT_EQ(d->FindWhat->text(), QStringLiteral("t")) << "a loaded dialog keeps its text";
    EXPECT_EQ(d->Cancel->y(), d->Replace->y()) << "Cancel moves up to Replace's row";
    EXPECT_LT(d->height(), replaceHeight);
}

TEST_P(FindDialogTest, LoadTakesTheOwnersLastSearchButOpensWithIgnoreCaseTicked) {
    owner_->LastFind = "LD";
    owner_->FindIgnoreCase = 0;
    owner_->SetText("x");
    // The Open helper is not used here, because it would overwrite the Find what text that this
    // test is about.
    frmFind* d = frmFind::Open(slot_, owner_.get(), *owner_, owner_->Box(), frmFind::Arrangement::FindOnly);
    EXPECT_EQ(d->FindWhat->text(), QStringLiteral("LD"));
    EXPECT_TRUE(d->FindNext->isEnabled());
    // The owner's 0 is not carried over to the tick, unlike its LastFind.
    EXPECT_TRUE(d->IgnoreCase->isChecked());
}

TEST_P(FindDialogTest, CancelAndEscapeUnload) {
    frmFind* d = Open("x", "x");
    // A QPointer turns null when its object is deleted, so it tells a deleted dialog from one that
    // is merely hidden.
    QPointer<frmFind> p(d);
    d->Cancel->click();
    platform::FlushDeferredDeletes();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(slot_.data(), nullptr);

    d = Open("x", "x");
    p = d;
    QTest::keyClick(d, Qt::Key_Escape);
    platform::FlushDeferredDeletes();
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(owner_->LastFind, QString()) << "the owner keeps its state";
}

TEST_P(FindDialogTest, TheDialogNeverOutlivesItsOwner) {
    frmFind* d = Open("x", "x");
    QPointer<frmFind> p(d);
    frmFind::OwnerClosing(*owner_);
    platform::FlushDeferredDeletes();
    EXPECT_TRUE(p.isNull()) << "the owner's unload closes the dialog";

    d = Open("x", "x");
    p = d;
    other_ = std::make_unique<TestOwner>(GetParam());
    // The notice names an owner the dialog does not belong to. Only the owner it currently serves
    // may close it.
    frmFind::OwnerClosing(*other_);
    EXPECT_EQ(slot_.data(), d) << "another owner's unload leaves it";
    owner_.reset();  // destroyed without telling
    platform::FlushDeferredDeletes();
    EXPECT_TRUE(p.isNull()) << "a destroyed owner closes the dialog too";
}

TEST_P(FindDialogTest, NotFoundBoxBeepsAndClosesWithOK) {
    // The count is checked before show(), so the beep belongs to the construction of the box. It
    // is shown without exec(), hence no modal hook is needed.
    frmFindNotFound box;
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Keresés"));
    EXPECT_EQ(box.Label1->text(), QStringLiteral("Nincs találat !"));
    EXPECT_EQ(box.OK->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(box.OK->isDefault());
    box.show();
    box.OK->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

INSTANTIATE_TEST_SUITE_P(TextBoxes, FindDialogTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The names replace the index in the test's name, as in
                             // ReplaceAllTable/ListingBox. GoogleTest accepts only letters, digits
                             // and underscores here.
                             return info.param ? std::string("ListingBox") : std::string("PlainTextEdit");
                         });

}  // namespace
}  // namespace tessera
