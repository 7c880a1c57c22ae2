#include "editor/ui/find_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/screen_fit.h"

namespace editor_ui {

namespace {
// The boxes keep 256 characters with the terminating zero.
constexpr int text_length = 255;

// A box for text to find in or put into the source: it takes only the
// characters that the source can hold.
QLineEdit* source_text_box(const QString& text, QWidget* parent) {
    auto* box = new QLineEdit(text, parent);
    box->setMaxLength(text_length);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x{0}-\\x{FF}]*")), box));
    return box;
}
}  // namespace

find_box::find_box(QWidget* owner, bool with_replace, const QString& find_text, const QString& replace_text)
    : QDialog(owner) {
    setWindowTitle(with_replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);
    auto* grid = new QGridLayout;
    find_what = source_text_box(find_text, this);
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
        replace_with = source_text_box(replace_text, this);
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
}

void find_box::done(int result) {
    QDialog::done(result);
    deleteLater();
}

}  // namespace editor_ui
