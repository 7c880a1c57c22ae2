#pragma once
// Message boxes and the message beep.
//
// How windows use it:
//     using namespace tessera::platform;
//     if (MsgBox("Az állomány megváltozott ! Elmentsem ?", MsgButtons::YesNoCancel,
//                MsgIcon::Question) == MsgResult::Cancel) return;
//     MessageBeep();
// The box is modal and returns the button that was pressed. Escape answers
// Cancel in a box with a Cancel button and OK in an OK-only box; Yes/No and
// Abort/Retry/Ignore boxes ignore it, as the system's boxes do.
//
// Button texts follow the program's language (SetLanguage): Hungarian for
// the main program, English for the editor program.
//
// Tests replace the runner so that no real box is shown: the runner gets
// the whole request (text, caption, buttons, icon) and returns the answer:
//     ScopedHook answer(SetMessageBoxRunner, [&](const MessageBoxRequest& r) {
//         shown.push_back(r); return MsgResult::Cancel; });
// Likewise the beep hook counts beeps instead of sounding them. Without a
// runner the real box is shown through ShowModal (platform/modal.h), where a
// modal runner sees it as it sees any other dialog.
#include <QString>
#include <functional>

class QWidget;

namespace tessera::platform {

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { OK, Cancel, Abort, Retry, Ignore, Yes, No };

enum class Language { Hungarian, English };
void SetLanguage(Language language);
Language CurrentLanguage();

struct MessageBoxRequest {
    QString text;
    QString caption;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 0;  // 0 = first button, 1 = second, 2 = third
};

// The caption of a box shown without one (the program's title).
void SetDefaultCaption(const QString& caption);
QString DefaultCaption();

MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& caption = QString(), QWidget* parent = nullptr, int defaultButton = 0);

// The text of a button in the current language, with its access key ("&Igen").
QString ButtonText(MsgResult button);

using MessageBoxRunner = std::function<MsgResult(const MessageBoxRequest&)>;
// Installs runner (an empty one restores the real box); returns the previous one.
MessageBoxRunner SetMessageBoxRunner(MessageBoxRunner runner);

// Sounds the system's default message beep.
void MessageBeep();
using BeepHook = std::function<void()>;
BeepHook SetBeepHook(BeepHook hook);

}  // namespace tessera::platform
