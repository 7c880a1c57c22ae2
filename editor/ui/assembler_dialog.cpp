/*
 * Assembles the edit text from a timer and shows the report. The constructor builds the lists and
 * starts the timer; a tick calls assemble when assembly_counter_ is 0, and Re-Assemble only sets
 * that counter back to 0. The dialog works on the main window's program_state: it reads
 * source_changed and runtime_open, sets runtime_allowed from the outcome, and gives
 * assemble_allowed back in finish.
 */
#include "editor/ui/assembler_dialog.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/lines.h"
#include "editor/ui/main_window.h"
#include "editor/ui/source_edit.h"
#include "platform/line_list.h"
#include "platform/screen_fit.h"

namespace editor_ui {

namespace {

// A report list: about 70 characters by 11 lines, down to 3 lines on a
// small screen. A Tab stop that scrolls with its keys.
QListWidget* report_list(const QColor& text) {
    auto* list = new tessera::platform::LineList({70, 11}, {30, 3});
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = list->palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, text);
    list->setPalette(p);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    list->setFont(font);
    return list;
}

QGroupBox* group(const QString& title, QWidget* content) {
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

// Each byte becomes one character, so a report line that quotes source text shows its Latin-1
// characters unchanged.
void fill(QListWidget* list, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        list->addItem(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace

assembler_dialog::assembler_dialog(main_window& owner) : QDialog(nullptr), owner_(owner) {
    setModal(false);
    errors = report_list(QColor(255, 200, 200));
    messages = report_list(QColor(150, 220, 255));
    progress = new QProgressBar;
    progress->setTextVisible(false);
    ok = new QPushButton(QStringLiteral("OK"));
    re_assemble = new QPushButton(QStringLiteral("Re-Assemble"));
    re_assemble->setEnabled(false);
    // Return presses OK, as in the other dialogs.
    ok->setDefault(true);
    re_assemble->setAutoDefault(false);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(re_assemble);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group(QStringLiteral("Errors:"), errors));
    layout->addWidget(group(QStringLiteral("Messages:"), messages));
    layout->addWidget(group(QStringLiteral("To Go:"), progress));
    layout->addWidget(line);
    layout->addLayout(buttons);

    setTabOrder(errors, messages);
    setTabOrder(messages, ok);
    setTabOrder(ok, re_assemble);

    connect(ok, &QPushButton::clicked, this, &assembler_dialog::finish);
    // Nothing is assembled here: the counter at 0 lets the next tick do it, at most about 800 ms
    // later. With source_changed cleared, the button stays grey until the text is edited again.
    connect(re_assemble, &QPushButton::clicked, this, [this] {
        if (owner_.state.runtime_open) return;
        owner_.state.source_changed = false;
        re_assemble->setEnabled(false);
        assembly_counter_ = 0;
    });
    connect(&timer, &QTimer::timeout, this, &assembler_dialog::tick);

    owner_.state.source_changed = false;
    timer.start(ASSEMBLE_TIMER_INTERVAL);
    tessera::platform::FitToArea(*this, tessera::platform::AvailableArea(owner_));
}

void assembler_dialog::tick() {
    const program_state& s = owner_.state;
    re_assemble->setEnabled(s.source_changed && !s.runtime_open);
    if (assembly_counter_ != 0) return;
    // Set before the call, because assemble can show a message, and ticks that arrive while it is
    // open must not start a second assembly.
    assembly_counter_ = 1;
    assemble();
}

void assembler_dialog::assemble() {
    program_state& s = owner_.state;
    const QString title = QString::fromStdString(shown_name(s.assembly_title));
    ok->setEnabled(false);
    setWindowTitle(QStringLiteral("Assembling - ") + title);
    const std::string text = owner_.edit_window->bytes();
    if (text.empty()) {
        warn_user(this, "No code to assemble!");
        finish();
        return;
    }
    assembly_report report;
    // Two steps for each line end, and never fewer than two: 3 line ends give a range of 0 to 6,
    // none gives 0 to 2. A range of 0 to 0 would turn the bar into a busy indicator.
    report.steps = 2 * std::max<int>(1, static_cast<int>(count_line_ends(text)));
    progress->setRange(0, report.steps);
    progress->setValue(0);
    errors->clear();
    messages->clear();
    // The runtime is offered only when code was built; any other outcome withdraws it.
    s.runtime_allowed = s.assembler.assemble_source(text, report) == assembly_result::code_built;
    fill(errors, report.errors);
    fill(messages, report.messages);
    // The outcome in view: the first error, and the last lines of the
    // messages, which end with the result.
    errors->scrollToTop();
    messages->scrollToBottom();
    progress->setValue(report.position);
    ok->setEnabled(true);
    setWindowTitle(QStringLiteral("Assembled - ") + title);
}

// Runs inside the OK click or inside a tick, so the dialog may only be deleted later, once those
// calls have returned. The timer stops first, so that no tick comes in between.
void assembler_dialog::finish() {
    timer.stop();
    owner_.state.assemble_allowed = true;
    hide();
    deleteLater();
}

}  // namespace editor_ui
