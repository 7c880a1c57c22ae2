#include "editor/ui/find_box.h"

#include <QGridLayout>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

#include "editor/ui/source_edit.h"
#include "platform/message_box.h"
#include "platform/screen_fit.h"

namespace editor_ui {

namespace {
// The boxes keep 256 characters with the terminating zero.
constexpr int text_length = 255;

// Where text breaks its first line (CR or LF), or -1.
qsizetype first_break(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) return i;
    return -1;
}

// A box for text to find in or put into the source: one line of the
// characters that the source can hold. Of a paste or drop it keeps what
// comes before the first line break, so that the text searched for and put
// in is the one the edit text gets. A character that the source cannot hold
// typed beeps and goes nowhere; a paste or drop that holds one in what it
// keeps inserts nothing and, once the edit is over, is reported through
// refused.
class source_text_box : public QLineEdit {
public:
    source_text_box(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
        setMaxLength(text_length);
        setValidator(new kept_text(this));
    }

    std::function<void(const QString&)> refused;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (first_unkept(e->text()) < 0) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        tessera::platform::MessageBeep();
        e->accept();
    }
    void inputMethodEvent(QInputMethodEvent* e) override {
        if (first_unkept(e->commitString()) < 0) {
            QLineEdit::inputMethodEvent(e);
            return;
        }
        tessera::platform::MessageBeep();
        QInputMethodEvent kept(e->preeditString(), e->attributes());
        QLineEdit::inputMethodEvent(&kept);
    }
    void dropEvent(QDropEvent* e) override {
        QLineEdit::dropEvent(e);
        // The lines that the box did not take stay where they were dragged
        // from.
        if (e->isAccepted() && first_break(e->mimeData()->text()) >= 0) e->setDropAction(Qt::CopyAction);
    }

private:
    // Every way text comes in (keys, paste, drop, the middle button) passes
    // here; typed characters were sorted out before.
    class kept_text : public QValidator {
    public:
        explicit kept_text(source_text_box* box) : QValidator(box), box_(box) {}
        State validate(QString& input, int& position) const override {
            // The box's own text has no line break, so one came with the
            // text just put in, which ends at the caret.
            if (const qsizetype at = first_break(input); at >= 0) {
                input.remove(at, (position > at ? position : input.size()) - at);
                position = static_cast<int>(at);
            }
            const QString unkept = unkept_character(input);
            if (unkept.isEmpty()) return Acceptable;
            // The box is in the middle of its edit; it reports once it is back
            // to its text.
            QTimer::singleShot(0, box_, [box = box_, c = unkept] {
                if (box->refused) box->refused(c);
            });
            return Invalid;
        }

    private:
        source_text_box* box_;
    };
};
}  // namespace

find_box::find_box(QWidget* owner, bool with_replace, const QString& find_text, const QString& replace_text)
    : QDialog(owner) {
    setWindowTitle(with_replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);
    auto* grid = new QGridLayout;
    // A refused paste is told, and the keyboard goes back to its field.
    const auto field = [this](const QString& text) {
        auto* box = new source_text_box(text, this);
        box->refused = [this, box](const QString& c) {
            if (unkept) unkept(c);
            return_to(box);
        };
        return box;
    };
    find_what = field(find_text);
    // Each label's marked letter (Alt+N, Alt+P) moves to its box.
    auto* find_label = new QLabel(QStringLiteral("Fi&nd what:"));
    find_label->setBuddy(find_what);
    grid->addWidget(find_label, 0, 0);
    grid->addWidget(find_what, 0, 1);
    auto* buttons = new QVBoxLayout;
    find_next = new QPushButton(QStringLiteral("&Find Next"));
    find_next->setDefault(true);
    buttons->addWidget(find_next);
    connect(find_next, &QPushButton::clicked, this, [this] {
        if (requested) requested(find_request::find_next);
    });
    // clang-format off
    if (with_replace) {
        replace_with = field(replace_text);
        auto* replace_label = new QLabel(QStringLiteral("Re&place with:"));
        replace_label->setBuddy(replace_with);
        grid->addWidget(replace_label, 1, 0);
        grid->addWidget(replace_with, 1, 1);
        replace = new QPushButton(QStringLiteral("&Replace"));
        replace_all = new QPushButton(QStringLiteral("Replace &All"));
        buttons->addWidget(replace);
        buttons->addWidget(replace_all);
        connect(replace, &QPushButton::clicked, this, [this] { if (requested) requested(find_request::replace); });
        connect(replace_all, &QPushButton::clicked, this, [this] { if (requested) requested(find_request::replace_all); });
    }
    // clang-format on
    cancel = new QPushButton(QStringLiteral("Cancel"));
    buttons->addWidget(cancel);
    buttons->addStretch();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->setRowStretch(2, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    tessera::platform::FitToArea(*this, tessera::platform::AvailableArea(*this));
    return_to(find_what);
}

void find_box::return_to(QLineEdit* field) {
    activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void find_box::done(int result) {
    QDialog::done(result);
    deleteLater();
}

}  // namespace editor_ui
