#include "editor/ui/runtime_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "editor/ui/main_window.h"
#include "editor/ui/runtime_dialogs.h"
#include "platform/control_table.h"
#include "platform/line_list.h"
#include "platform/message_box.h"
#include "platform/screen_fit.h"

namespace editor_ui {

namespace {

namespace platform = tessera::platform;

QFont fixed_font() {
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// A black list of the dialog, sized in characters: the columns and lines it
// asks for, and the fewest it scrolls with on a small screen.
platform::LineList* black_list(const QColor& text, QSize preferred, QSize fewest) {
    auto* list = new platform::LineList(preferred, fewest);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setFont(fixed_font());
    QPalette p = list->palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, text);
    list->setPalette(p);
    return list;
}

void set_lines(QListWidget* list, const std::vector<std::string>& lines) {
    list->setUpdatesEnabled(false);
    list->clear();
    for (const std::string& l : lines) list->addItem(QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size())));
    list->setUpdatesEnabled(true);
}

// The register lists (8 Bit, 16 Bit, Control): the columns and lines they
// ask for, and the columns of their longest line, which they keep on a small
// screen while they give up lines.
struct register_list_size {
    QSize preferred;
    int contents;
};
constexpr int fewest_register_lines = 3;
const register_list_size register_list_sizes[] = {{{16, 5}, 13}, {{12, 6}, 10}, {{26, 7}, 25}};

// The memory list's lines on a screen that has room for the whole dialog,
// and on one that has not.
constexpr int memory_lines_whole = 16;
constexpr int memory_lines_compact = 4;

// Margins and spacing of the boxes on a small screen.
constexpr int compact_spacing = 3;

// The header words stand over the columns of the memory rows (address,
// value, character).
const char* const memory_header_text = "Location       Value        Char";

}  // namespace

runtime_dialog::runtime_dialog(main_window& owner, cpu_state& cpu)
    : QDialog(&owner), session(cpu, owner.state.runtime), owner_(owner), cpu_(cpu) {
    setWindowTitle(QStringLiteral("Z80 Runtime"));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);

    make_register_box();
    make_memory_box();
    const std::vector<QWidget*> commands = make_command_box();
    make_message_box();
    lay_out_boxes();
    set_tab_order(commands);
    connect_commands();

    apply(static_cast<view_change>(redraw_registers | reload_memory));
    fit_to(platform::AvailableArea(*this));
    execute->setFocus();
}

// The before and after lists of the 8-bit, 16-bit and control registers.
void runtime_dialog::make_register_box() {
    const QColor before_colour(255, 230, 130), after_colour(150, 220, 255);
    for (std::size_t k = 0; k < 3; ++k) {
        const register_list_size& size = register_list_sizes[k];
        const QSize fewest(size.contents, fewest_register_lines);
        before_lists[k] = black_list(before_colour, size.preferred, fewest);
        after_lists[k] = black_list(after_colour, size.preferred, fewest);
    }
    register_box_ = new QGroupBox(QStringLiteral("Registers:"));
    auto* register_grid = new QGridLayout(register_box_);
    const char* kinds[] = {"8 Bit", "16 Bit", "Control"};
    for (int k = 0; k < 3; ++k) {
        register_grid->addWidget(new QLabel(QString::fromLatin1(kinds[k]) + QStringLiteral(": Before")), 0, k);
        register_grid->addWidget(before_lists[static_cast<std::size_t>(k)], 1, k);
        register_grid->addWidget(new QLabel(QString::fromLatin1(kinds[k]) + QStringLiteral(": After")), 2, k);
        register_grid->addWidget(after_lists[static_cast<std::size_t>(k)], 3, k);
    }
}

// The memory list under its header, and the block buttons below it.
void runtime_dialog::make_memory_box() {
    memory_list = black_list(QColor(0, 255, 0), {34, memory_lines_whole}, {20, 4});
    memory_list->setSelectionMode(QAbstractItemView::SingleSelection);
    memory_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memory_header = new platform::ListHeader(QString::fromLatin1(memory_header_text), memory_list);
    QWidget* block_area = make_block_buttons();
    memory_box_ = new QGroupBox(QStringLiteral("Memory:"));
    auto* memory_layout = new QVBoxLayout(memory_box_);
    memory_layout->addWidget(memory_header);
    memory_layout->setSpacing(0);
    // A taller dialog shows more memory rows; the blocks keep their room.
    memory_layout->addWidget(memory_list, 1);
    memory_layout->addSpacing(6);
    memory_layout->addWidget(block_area);
    connect(memory_list, &QListWidget::itemDoubleClicked, this,
            [this] { apply(session.toggle_lock(memory_list->currentRow())); });
}

// One button a memory block, two a row, in an area that scrolls when the
// screen leaves them too little room.
QWidget* runtime_dialog::make_block_buttons() {
    auto* blocks = new QWidget;
    auto* block_grid = new QGridLayout(blocks);
    block_grid->setContentsMargins(0, 0, 0, 0);
    for (std::size_t b = 0; b < memory_block_count; ++b) {
        const memory_block r = block_range(b);
        block_buttons[b] = new QPushButton(QStringLiteral("%1-%2")
                                               .arg(r.first, 4, 16, QLatin1Char('0'))
                                               .arg(r.last, 4, 16, QLatin1Char('0'))
                                               .toUpper());
        block_buttons[b]->setAutoDefault(false);
        // As narrow as their captions, for a narrow screen.
        block_buttons[b]->setMinimumWidth(block_buttons[b]->fontMetrics().horizontalAdvance(block_buttons[b]->text()) +
                                          12);
        block_grid->addWidget(block_buttons[b], static_cast<int>(b / 2), static_cast<int>(b % 2));
        connect(block_buttons[b], &QPushButton::clicked, this, [this, b] { apply(session.load_block(b)); });
    }
    auto* block_area = new QScrollArea;
    block_area->setWidget(blocks);
    block_area->setWidgetResizable(true);
    block_area->setFrameShape(QFrame::NoFrame);
    block_area->setFocusPolicy(Qt::NoFocus);
    block_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    block_area->setMinimumSize(blocks->minimumSizeHint().width() + block_area->verticalScrollBar()->sizeHint().width(),
                               2 * block_buttons[0]->sizeHint().height() + block_grid->verticalSpacing());
    return block_area;
}

// The commands two a row, in the order Tab visits them; returned in that order.
std::vector<QWidget*> runtime_dialog::make_command_box() {
    command_box_ = new QGroupBox(QStringLiteral("Commands:"));
    using namespace platform::controls;
    // clang-format off
    const std::vector<QWidget*> commands = platform::BuildControls(command_box_, {
        {RadioButton, &single_step, "single_step", "Single Step", InLayout, CheckedByForm},
        {Button, &execute, "execute", "Execute", InLayout},
        {RadioButton, &free_run, "free_run", "Free Run", InLayout, CheckedByForm},
        {Button, &halt, "halt", "Halt", InLayout},
        {Button, &stack, "stack", "Stack", InLayout},
        {Button, &show_binary, "show_binary", "Show Binary", InLayout},
        {Button, &registers, "registers", "Registers", InLayout},
        {Button, &origins, "origins", "Org(s)", InLayout},
        {Button, &set_up, "set_up", "Set-Up", InLayout},
        {Button, &done, "done", "Done!", InLayout},
    });
    // clang-format on
    auto* command_grid = new QGridLayout(command_box_);
    for (std::size_t k = 0; k < commands.size(); ++k)
        command_grid->addWidget(commands[k], static_cast<int>(k / 2), static_cast<int>(k % 2));
    return commands;
}

// The log.
void runtime_dialog::make_message_box() {
    messages = black_list(Qt::white, {79, static_cast<int>(runtime_session::log_lines)}, {30, 3});
    message_box_ = new QGroupBox(QStringLiteral("Messages:"));
    (new QVBoxLayout(message_box_))->addWidget(messages);
}

// The registers (with the commands under them) beside the memory, the log
// below; arrange moves the commands on a small screen.
void runtime_dialog::lay_out_boxes() {
    left_ = new QVBoxLayout;
    left_->addWidget(register_box_);
    top_ = new QHBoxLayout;
    top_->addLayout(left_);
    top_->addWidget(memory_box_);
    bottom_ = new QHBoxLayout;
    bottom_->addWidget(message_box_);
    auto* layout = new QVBoxLayout(this);
    // Height beyond what the boxes ask for goes to the registers and the
    // memory list: the log holds no more lines than it asks room for.
    layout->addLayout(top_, 1);
    layout->addLayout(bottom_);
    arrange(false);
}

// Tab visits the commands in their order, then the log, the register lists,
// the memory list and its block buttons; every list scrolls with its keys.
void runtime_dialog::set_tab_order(const std::vector<QWidget*>& commands) {
    QWidget* previous = commands[0];
    const auto tab_to = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (QWidget* w : commands)
        if (w != previous) tab_to(w);
    tab_to(messages);
    for (QListWidget* list : before_lists) tab_to(list);
    for (QListWidget* list : after_lists) tab_to(list);
    tab_to(memory_list);
    for (QPushButton* b : block_buttons) tab_to(b);
}

void runtime_dialog::connect_commands() {
    connect(execute, &QPushButton::clicked, this, [this] { apply(session.execute()); });
    connect(halt, &QPushButton::clicked, this, [this] { apply(session.halt()); });
    connect(free_run, &QRadioButton::clicked, this, [this] { apply(session.choose_free_run()); });
    connect(single_step, &QRadioButton::clicked, this, [this] { apply(session.choose_single_step()); });
    connect(stack, &QPushButton::clicked, this, [this] { apply(session.list_stack()); });
    connect(show_binary, &QPushButton::clicked, this, [this] { apply(session.show_binary()); });
    connect(origins, &QPushButton::clicked, this, &runtime_dialog::choose_origin);
    connect(registers, &QPushButton::clicked, this, &runtime_dialog::alter);
    connect(set_up, &QPushButton::clicked, this, &runtime_dialog::setup);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, &free_run_timer, &QTimer::stop);
    connect(&free_run_timer, &QTimer::timeout, this, &runtime_dialog::tick);
}

void runtime_dialog::arrange(bool compact) {
    // The whole dialog: the commands under the registers. On a small screen
    // they go beside the log, the memory list asks for fewer lines, and the
    // boxes stand closer together.
    for (QLayout* l :
         {layout(), register_box_->layout(), memory_box_->layout(), command_box_->layout(), message_box_->layout()}) {
        const int margin = compact ? compact_spacing : style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this);
        l->setContentsMargins(margin, margin, margin, margin);
    }
    for (QLayout* l : {static_cast<QLayout*>(top_), static_cast<QLayout*>(bottom_), layout(), register_box_->layout()})
        l->setSpacing(compact ? compact_spacing : -1);
    left_->removeWidget(command_box_);
    bottom_->removeWidget(command_box_);
    (compact ? bottom_ : left_)->addWidget(command_box_);
    memory_list->SetPreferred({34, compact ? memory_lines_compact : memory_lines_whole});
    // The layouts measure again now, not when the window next handles events.
    for (QGroupBox* box : {register_box_, memory_box_, command_box_, message_box_}) {
        box->layout()->invalidate();
        box->updateGeometry();
    }
    left_->invalidate();
    bottom_->invalidate();
}

void runtime_dialog::fit_to(const QRect& area) {
    arrange(false);
    const QSize room = platform::RoomIn(*this, area), whole = sizeHint();
    arrange(whole.width() > room.width() || whole.height() > room.height());
    platform::FitToArea(*this, area);
}

void runtime_dialog::apply(view_change change) {
    if (change & redraw_registers) draw_registers();
    if (change & reload_memory) show_memory();
    if (change & restart_timer) free_run_timer.start(owner_.state.runtime.free_run_interval);
    single_step->setChecked(!session.free_run);
    free_run->setChecked(session.free_run);
    show_log();
}

void runtime_dialog::draw_registers() {
    tessera::platform::MessageBeep();
    const register_lists before = register_lines(session.before), after = register_lines(cpu_);
    const std::vector<std::string> register_lists::*kinds[] = {
        &register_lists::byte_registers, &register_lists::word_registers, &register_lists::control};
    for (std::size_t k = 0; k < 3; ++k) {
        set_lines(before_lists[k], before.*kinds[k]);
        set_lines(after_lists[k], after.*kinds[k]);
    }
}

void runtime_dialog::show_memory() {
    set_lines(memory_list, memory_lines(cpu_.memory_map, session.shown_block));
    if (session.selected_row >= 0) {
        memory_list->setCurrentRow(session.selected_row);
        memory_list->scrollToItem(memory_list->currentItem(), QAbstractItemView::PositionAtCenter);
    } else {
        // A block chosen by its button shows from its first address.
        memory_list->scrollToTop();
    }
}

void runtime_dialog::show_log() {
    set_lines(messages, std::vector<std::string>(session.log.begin(), session.log.end()));
    // The newest line stays in view when the log has fewer lines than it holds.
    messages->scrollToBottom();
}

void runtime_dialog::choose_origin() {
    session.stop_for_dialog();
    org_choice_dialog choice(this, owner_.state.assembler.org_table, owner_.state.runtime);
    show_modal(choice);
    apply(session.origin_chosen());
}

void runtime_dialog::alter() {
    session.stop_for_dialog();
    alter_registers_dialog box(this, cpu_);
    show_modal(box);
    apply(session.registers_altered());
}

void runtime_dialog::setup() {
    session.stop_for_dialog();
    run_setup_dialog box(this, owner_.state.runtime);
    show_modal(box);
    apply(session.setup_done());
}

}  // namespace editor_ui
