/*
 * Builds three small dialogs over state the caller owns, and the helper that runs them. Each
 * constructor creates its widgets, fills them from that state, connects the buttons and lastly
 * fits the window to the screen. They differ in when they write back: the register dialog on a
 * successful Done, the set-up on every click, the origin list when a row is chosen. The state is
 * held by reference, so it must outlive the dialog.
 */
#include "editor/ui/runtime_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/ui/main_window.h"
#include "editor/ui/z80_icon.h"
#include "platform/modal.h"
#include "platform/screen_fit.h"

namespace editor_ui {

int show_modal(QDialog& dialog) {
    // Must be set before the dialog is shown, since Qt does not apply a change of modality to a
    // visible window.
    dialog.setWindowModality(Qt::WindowModal);
    return tessera::platform::ShowModal(dialog);
}

namespace {

// The boxes' labels in the order of alter_boxes, and where each stands:
// group 0 "Current Registers", 1 the frame beside it, 2 "Alternate Registers".
struct box_place {
    const char* label;
    int group;
    int row;
    // Counts label-and-box pairs, not grid columns: pair 1 takes grid columns 2 and 3.
    int column;
};
// The index here is also the index into the texts, the line edits and the values read back, so
// moving an entry puts a register's value under another's label. Entry 8, for example, is "IX ="
// at the top of the middle frame.
constexpr std::array<box_place, alter_box_count> box_places = {{
    {"A = ", 0, 0, 0}, {"B = ", 0, 1, 0}, {"C = ", 0, 2, 0}, {"D = ", 0, 3, 0}, {"E = ", 0, 0, 1},
    {"H = ", 0, 1, 1}, {"L = ", 0, 2, 1}, {"F = ", 0, 3, 1}, {"IX =", 1, 0, 0}, {"IY =", 1, 1, 0},
    {"PC =", 1, 2, 0}, {"SP =", 1, 3, 0}, {"A = ", 2, 0, 0}, {"B = ", 2, 1, 0}, {"C = ", 2, 2, 0},
    {"D = ", 2, 3, 0}, {"E = ", 2, 0, 1}, {"H = ", 2, 1, 1}, {"L = ", 2, 2, 1}, {"F = ", 2, 3, 1},
}};

}  // namespace

alter_registers_dialog::alter_registers_dialog(QWidget* owner, cpu_state& cpu) : QDialog(owner), cpu_(cpu) {
    setWindowTitle(QStringLiteral("Alter Registers"));
    QGroupBox* groups[] = {new QGroupBox(QStringLiteral("Current Registers")), new QGroupBox,
                           new QGroupBox(QStringLiteral("Alternate Registers"))};
    QGridLayout* grids[3];
    for (int g = 0; g < 3; ++g) {
        grids[g] = new QGridLayout(groups[g]);
        // Two pairs fill columns 0 to 3; the empty column 4 takes up the spare width.
        grids[g]->setColumnStretch(4, 1);  // the boxes stay beside their labels
    }
    // The registers are read once, here; later changes to the CPU state do not reach the boxes.
    const alter_boxes texts = register_boxes(cpu_);
    for (std::size_t k = 0; k < alter_box_count; ++k) {
        const box_place& p = box_places[k];
        auto* box = new QLineEdit(QString::fromStdString(texts[k]));
        box->setMaximumWidth(70);
        boxes[k] = box;
        grids[p.group]->addWidget(new QLabel(QString::fromLatin1(p.label)), p.row, 2 * p.column);
        grids[p.group]->addWidget(box, p.row, 2 * p.column + 1);
    }
    done = new QPushButton(QStringLiteral("Done"));
    cancel = new QPushButton(QStringLiteral("Cancel"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [this] {
        alter_boxes read;
        // The text is passed on just as typed; checking it is left to alter_registers.
        for (std::size_t k = 0; k < alter_box_count; ++k) read[k] = boxes[k]->text().toLatin1().toStdString();
        const std::string warning = alter_registers(cpu_, read);
        // An empty string means success. Otherwise the dialog stays open with the typed text still
        // in the boxes, ready to be corrected.
        if (!warning.empty()) {
            warn_user(this, warning);
            return;
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(groups[0]);
    top->addWidget(groups[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(done);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(groups[2]);
    layout->addLayout(buttons);
    tessera::platform::FitToArea(*this, tessera::platform::AvailableArea(*this));
}

run_setup_dialog::run_setup_dialog(QWidget* owner, runtime_settings& settings) : QDialog(owner), settings_(settings) {
    setWindowTitle(QStringLiteral("Z80 Runtime Set-up"));
    // Esc and closing both end in reject(), which this class overrides to do nothing, so a close
    // button would be dead.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    fast = new QRadioButton(QStringLiteral("Fast"));
    medium = new QRadioButton(QStringLiteral("Medium"));
    slow = new QRadioButton(QStringLiteral("Slow"));
    active = new QCheckBox(QStringLiteral("Active"));
    done = new QPushButton(QStringLiteral("Done!"));
    done->setDefault(true);
    // The dialog checks the buttons itself.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{fast, medium, slow, active})
        b->setAutoExclusive(false);
    // These intervals must match the ones show_settings compares with, or a clicked button would
    // not stay lit.
    const std::pair<QRadioButton*, int32_t> speeds[] = {{fast, 1000}, {medium, 3000}, {slow, 6000}};
    for (const auto& [button, interval] : speeds)
        connect(button, &QRadioButton::clicked, this, [this, interval] {
            settings_.free_run_interval = interval;
            // Without auto-exclusion a click on the lit button turns it off, and nothing clears
            // the other two; redrawing from the settings puts all three right.
            show_settings();
        });
    connect(active, &QCheckBox::clicked, this, [this] {
        // Flips the setting rather than reading the box, which is then redrawn from it.
        settings_.memory_tracking = !settings_.memory_tracking;
        show_settings();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto* speed = new QGroupBox(QStringLiteral("Free Run Speed"));
    auto* speed_layout = new QVBoxLayout(speed);
    for (QWidget* w : {static_cast<QWidget*>(fast), static_cast<QWidget*>(medium), static_cast<QWidget*>(slow)})
        speed_layout->addWidget(w);
    auto* tracking = new QGroupBox(QStringLiteral("Memory Tracking"));
    (new QVBoxLayout(tracking))->addWidget(active);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(speed);
    row->addWidget(tracking);
    layout->addLayout(row);
    layout->addWidget(done, 0, Qt::AlignHCenter);
    show_settings();
    tessera::platform::FitToArea(*this, tessera::platform::AvailableArea(*this));
}

// Safe to call from the click handlers, because setChecked does not emit clicked. An interval of
// 2000 would leave all three speed buttons off.
void run_setup_dialog::show_settings() {
    fast->setChecked(settings_.free_run_interval == 1000);
    medium->setChecked(settings_.free_run_interval == 3000);
    slow->setChecked(settings_.free_run_interval == 6000);
    active->setChecked(settings_.memory_tracking);
}

org_choice_dialog::org_choice_dialog(QWidget* owner, const std::vector<int32_t>& org_table, runtime_settings& settings)
    : QDialog(owner), rows_(origin_rows(org_table)), settings_(settings) {
    setWindowTitle(QStringLiteral("ORG - Choice(s)"));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowCloseButtonHint);
    auto* icon = new QLabel;
    icon->setPixmap(z80_icon().pixmap(32, 32));
    origins = new QListWidget;
    origins->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Rows are added in the order of rows_, so a list row number is also an index into rows_.
    for (const origin_row& r : rows_) origins->addItem(QString::fromStdString(r.text));
    // Lets OK take the first origin at once; with an empty list the current row stays -1.
    origins->setCurrentRow(0);
    ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &org_choice_dialog::choose);
    connect(origins, &QListWidget::itemDoubleClicked, this, &org_choice_dialog::choose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(origins);
    layout->addWidget(ok, 0, Qt::AlignTop);
    tessera::platform::FitToArea(*this, tessera::platform::AvailableArea(*this));
}

// Shared by OK and the double-click. With three origins, row 2 stores the address of rows_[2];
// with no current row, as in an empty list, the address becomes 0 and the dialog still closes as
// accepted.
void org_choice_dialog::choose() {
    const int row = origins->currentRow();
    settings_.current_address =
        row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].address : 0;
    accept();
}

}  // namespace editor_ui
