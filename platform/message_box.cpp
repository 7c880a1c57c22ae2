/*
 * Asks the user a question with a fixed set of buttons and returns the one chosen, with button
 * texts in Hungarian or English. MsgBox packs its arguments into a request; an installed runner
 * answers it, otherwise a Qt box is built, shown modally and its clicked button mapped back to a
 * result. Language, default caption, runner and beep hook are state shared by the whole program
 * and read at each call, so a change counts from the next box or beep.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "platform/dialog_frame.h"
#include "platform/focus_return.h"
#include "platform/modal.h"

namespace tessera::platform {

namespace {

Language language = Language::Hungarian;
QString defaultCaption;
// Empty until SetMessageBoxRunner fills it, and empty means the real box. It is returned by
// reference so that the setter can swap it in place.
MessageBoxRunner& Runner() {
    static MessageBoxRunner runner;
    return runner;
}
BeepHook& Beep() {
    static BeepHook hook;
    return hook;
}

// The order matters: a request's defaultButton is an index into this list, counted from 0, so 1
// with YesNoCancel means No. The list is never empty, which ShowRealBox relies on when it takes
// the first entry.
std::vector<MsgResult> ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::OK: return {MsgResult::OK};
    case MsgButtons::OKCancel: return {MsgResult::OK, MsgResult::Cancel};
    case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
    }
    return {MsgResult::OK};
}

QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Qt arranges the buttons by role, and where no escape button is set it looks for a single reject
// or no role, so changing a role can move a button or alter what Escape does.
QMessageBox::ButtonRole RoleOf(MsgResult b) {
    switch (b) {
    case MsgResult::OK:
    case MsgResult::Yes: return QMessageBox::AcceptRole;
    case MsgResult::No: return QMessageBox::NoRole;
    case MsgResult::Cancel:
    case MsgResult::Abort: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
    }
}

// The box wraps its text only between words, so a long path, which has no
// blank, would make it wider than a small screen. A zero-width space after
// each folder's slash of a long word, and every few characters of a word
// that still runs on, lets it wrap there without changing what it shows.
QString BreakableText(const QString& text) {
    // Both the longest word left untouched and the longest run without a break: a word of 70
    // letters without a slash gets breaks after the 30th and the 60th, one of 30 gets none.
    constexpr qsizetype longWord = 30;
    const QChar breakHere(0x200B);
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace()) ++end;
        if (end - i <= longWord) {
            out += text.mid(i, end - i);
        } else {
            qsizetype piece = 0;  // the characters since the last place to break
            for (qsizetype k = i; k < end; ++k) {
                out += text[k];
                ++piece;
                // No break goes after the word's last character, nor between the halves of a
                // surrogate pair; there piece stays at its limit, so the break follows the second
                // half.
                if (k + 1 < end && !text[k].isHighSurrogate() && (text[k] == QLatin1Char('/') || piece >= longWord)) {
                    out += breakHere;
                    piece = 0;
                }
            }
        }
        while (end < text.size() && text[end].isSpace()) out += text[end++];
        i = end;
    }
    return out;
}

MsgResult ShowRealBox(const MessageBoxRequest& r, QWidget* parent) {
    QMessageBox box(QtIcon(r.icon), r.caption, BreakableText(r.text), QMessageBox::NoButton, parent);
    KeepFixedDialogFrame(box);
    const auto kinds = ButtonsOf(r.buttons);
    std::vector<std::pair<QPushButton*, MsgResult>> made;
    for (MsgResult k : kinds) made.emplace_back(box.addButton(ButtonText(k), RoleOf(k)), k);
    // An index that is negative or past the last button falls back to the first button.
    const size_t def = r.defaultButton >= 0 && static_cast<size_t>(r.defaultButton) < made.size()
                           ? static_cast<size_t>(r.defaultButton)
                           : 0;
    box.setDefaultButton(made[def].first);
    QPushButton* escape = nullptr;
    for (auto& [button, kind] : made)
        if (kind == MsgResult::Cancel) escape = button;
    if (!escape && r.buttons == MsgButtons::OK) escape = made[0].first;
    if (escape) box.setEscapeButton(escape);
    ShowModal(box);
    // These are custom buttons, so the answer is found by comparing pointers. The box owns them,
    // and the pointers hold only while it lives.
    for (auto& [button, kind] : made)
        if (box.clickedButton() == button) return kind;
    // Closed some other way (only possible where an escape answer exists).
    return escape ? MsgResult::Cancel : kinds.front();
}

}  // namespace

// Button texts follow at the next box, but MdiFrame picks its window menu's title once, in its
// constructor, so the language has to be set before that.
void SetLanguage(Language l) { language = l; }
Language CurrentLanguage() { return language; }

void SetDefaultCaption(const QString& caption) { defaultCaption = caption; }
// Setting an empty caption brings the application's name back.
QString DefaultCaption() { return defaultCaption.isEmpty() ? QApplication::applicationName() : defaultCaption; }

QString ButtonText(MsgResult button) {
    const bool hu = language == Language::Hungarian;
    switch (button) {
    case MsgResult::OK: return hu ? QStringLiteral("&OK") : QStringLiteral("OK");
    case MsgResult::Cancel: return hu ? QStringLiteral("&Mégsem") : QStringLiteral("Cancel");
    case MsgResult::Abort: return hu ? QStringLiteral("Megsza&kítás") : QStringLiteral("&Abort");
    case MsgResult::Retry: return hu ? QStringLiteral("Ú&jra") : QStringLiteral("&Retry");
    case MsgResult::Ignore: return hu ? QStringLiteral("&Kihagyás") : QStringLiteral("&Ignore");
    case MsgResult::Yes: return hu ? QStringLiteral("&Igen") : QStringLiteral("&Yes");
    case MsgResult::No: return hu ? QStringLiteral("&Nem") : QStringLiteral("&No");
    }
    return QString();
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& caption, QWidget* parent,
                 int defaultButton) {
    // A runner receives the caption already resolved and the text as given; the zero-width spaces
    // are added only for the real box.
    MessageBoxRequest r{text, caption.isEmpty() ? DefaultCaption() : caption, buttons, icon, defaultButton};
    // Declared before either branch, so it outlives the runner's call or the box.
    const FocusReturn back(parent);
    if (Runner()) return Runner()(r);
    return ShowRealBox(r, parent);
}

// Returns the previous runner, so a caller can put it back later; an empty one restores the real
// box.
MessageBoxRunner SetMessageBoxRunner(MessageBoxRunner runner) { return std::exchange(Runner(), std::move(runner)); }

void MessageBeep() {
    if (Beep())
        Beep()();
    else
        QApplication::beep();
}

BeepHook SetBeepHook(BeepHook hook) { return std::exchange(Beep(), std::move(hook)); }

}  // namespace tessera::platform
