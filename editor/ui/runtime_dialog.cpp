#include "editor/ui/runtime_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/ui/main_window.h"
#include "editor/ui/runtime_dialogs.h"
#include "platform/message_box.h"

namespace editor_ui {

namespace {

QFont fixed_font() {
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QListWidget* black_list(const QColor& text, int lines, int columns) {
    auto* list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFont(fixed_font());
    QPalette p = list->palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, text);
    list->setPalette(p);
    const QFontMetrics m(list->font());
    list->setFixedSize(m.horizontalAdvance(QLatin1Char('0')) * columns + 8, m.lineSpacing() * lines + 8);
    return list;
}

void set_lines(QListWidget* list, const std::vector<std::string>& lines) {
    list->setUpdatesEnabled(false);
    list->clear();
    for (const std::string& l : lines) list->addItem(QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size())));
    list->setUpdatesEnabled(true);
}

}  // namespace

runtime_dialog::runtime_dialog(main_window& owner, cpu_state& cpu)
    : QDialog(&owner), session(cpu, owner.state.runtime), owner_(owner), cpu_(cpu) {
    setWindowTitle(QStringLiteral("Z80 Runtime"));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);

    const QColor before_colour(255, 230, 130), after_colour(150, 220, 255);
    const int sizes[3][2] = {{5, 16}, {6, 12}, {7, 26}};
    for (std::size_t k = 0; k < 3; ++k) {
        before_lists[k] = black_list(before_colour, sizes[k][0], sizes[k][1]);
        after_lists[k] = black_list(after_colour, sizes[k][0], sizes[k][1]);
    }
    auto* register_box = new QGroupBox(QStringLiteral("Registers:"));
    auto* register_grid = new QGridLayout(register_box);
    const char* kinds[] = {"8 Bit", "16 Bit", "Control"};
    for (int k = 0; k < 3; ++k) {
        register_grid->addWidget(new QLabel(QString::fromLatin1(kinds[k]) + QStringLiteral(": Before")), 0, k);
        register_grid->addWidget(before_lists[static_cast<std::size_t>(k)], 1, k);
        register_grid->addWidget(new QLabel(QString::fromLatin1(kinds[k]) + QStringLiteral(": After")), 2, k);
        register_grid->addWidget(after_lists[static_cast<std::size_t>(k)], 3, k);
    }

    memory_list = black_list(QColor(0, 255, 0), 16, 34);
    memory_list->setSelectionMode(QAbstractItemView::SingleSelection);
    memory_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memory_list->setFixedWidth(memory_list->width() + 20);
    auto* memory_box = new QGroupBox(QStringLiteral("Memory:"));
    auto* memory_layout = new QGridLayout(memory_box);
    auto* header = new QLabel(QStringLiteral("Location     Value       Char"));
    header->setFont(fixed_font());
    memory_layout->addWidget(header, 0, 0, 1, 2);
    memory_layout->addWidget(memory_list, 1, 0, 1, 2);
    for (std::size_t b = 0; b < memory_block_count; ++b) {
        const memory_block r = block_range(b);
        block_buttons[b] = new QPushButton(QStringLiteral("%1-%2").arg(r.first, 4, 16, QLatin1Char('0')).arg(r.last, 4, 16, QLatin1Char('0')).toUpper());
        block_buttons[b]->setAutoDefault(false);
        memory_layout->addWidget(block_buttons[b], 2 + static_cast<int>(b / 2), static_cast<int>(b % 2));
        connect(block_buttons[b], &QPushButton::clicked, this, [this, b] { apply(session.load_block(b)); });
    }
    connect(memory_list, &QListWidget::itemDoubleClicked, this,
            [this] { apply(session.toggle_lock(memory_list->currentRow())); });

    auto button = [this](const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text));
        b->setAutoDefault(false);
        return b;
    };
    stack = button("Stack");
    origins = button("Org(s)");
    registers = button("Registers");
    halt = button("Halt");
    show_binary = button("Show Binary");
    execute = button("Execute");
    done = button("Done!");
    set_up = button("Set-Up");
    single_step = new QRadioButton(QStringLiteral("Single Step"));
    free_run = new QRadioButton(QStringLiteral("Free Run"));
    // The dialog checks the mode buttons itself.
    single_step->setAutoExclusive(false);
    free_run->setAutoExclusive(false);
    auto* command_box = new QGroupBox(QStringLiteral("Commands:"));
    auto* command_grid = new QGridLayout(command_box);
    QWidget* command_widgets[] = {execute, halt, single_step, free_run, stack, show_binary, registers, origins, set_up, done};
    for (int k = 0; k < 10; ++k) command_grid->addWidget(command_widgets[k], k / 2, k % 2);

    messages = black_list(Qt::white, runtime_session::log_lines, 79);
    auto* message_box = new QGroupBox(QStringLiteral("Messages:"));
    (new QVBoxLayout(message_box))->addWidget(messages);

    auto* left = new QVBoxLayout;
    left->addWidget(register_box);
    left->addWidget(command_box);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(memory_box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(message_box);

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

    apply(static_cast<view_change>(redraw_registers | reload_memory));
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
    const std::vector<std::string> register_lists::* kinds[] = {&register_lists::byte_registers,
                                                                &register_lists::word_registers, &register_lists::control};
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
    }
}

void runtime_dialog::show_log() {
    set_lines(messages, std::vector<std::string>(session.log.begin(), session.log.end()));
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
