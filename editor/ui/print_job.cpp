#include "editor/ui/print_job.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/print_layout.h"
#include "editor/program_state.h"
#include "editor/source_file.h"
#include "platform/focus_return.h"
#include "platform/printed_file.h"
#include "platform/qt_text.h"
#include "platform/screen_fit.h"

namespace editor_ui {

print_cancel_box::print_cancel_box(const QString& title) : QDialog(nullptr) {
    // Without a parent, so that it stays usable while the owner is disabled.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) & ~Qt::WindowCloseButtonHint);
    setWindowTitle(tessera::platform::QtText(program_title));
    auto* layout = new QVBoxLayout(this);
    for (const QString& line : {QStringLiteral("Spooling"), title, QStringLiteral("to the printer.")})
        layout->addWidget(new QLabel(line), 0, Qt::AlignHCenter);
    cancel = new QPushButton(QStringLiteral("Cancel"));
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &print_cancel_box::reject);
    tessera::platform::FitToArea(*this, tessera::platform::AvailableArea(*this));
}

void print_cancel_box::reject() {
    aborted = true;
    QDialog::reject();
}

namespace {

// Paints the pages in order, lines line_spacing apart, while box lets the
// user cancel them; failed when the printer could not begin, begin a page
// or end.
print_outcome paint_pages(QPrinter& printer, const std::vector<std::string_view>& lines, const print_layout& layout,
                          const std::vector<int>& order, const QFont& font, int line_spacing,
                          const print_cancel_box& box) {
    QPainter painter;
    if (!painter.begin(&printer)) return print_outcome::failed;
    painter.setFont(QFont(font, &printer));
    const int ascent = QFontMetrics(painter.font(), &printer).ascent();
    for (std::size_t k = 0; k < order.size(); ++k) {
        QApplication::processEvents();
        const bool cancelled = box.aborted;
        if (cancelled || (k > 0 && !printer.newPage())) {
            printer.abort();
            painter.end();
            return cancelled ? print_outcome::cancelled : print_outcome::failed;
        }
        int y = 0;
        for (std::string_view line : page_lines(lines, layout, order[k])) {
            painter.drawText(0, y + ascent, QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
            y += line_spacing;
        }
    }
    return painter.end() ? print_outcome::printed : print_outcome::failed;
}

}  // namespace

print_result print_text(QWidget* owner, QPrinter& printer, std::string_view text, const QString& title,
                        const QFont& font) {
    const std::vector<std::string_view> lines = text_lines(text);
    if (lines.empty()) return {};
    const QFontMetrics metrics(font, &printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const auto layout = layout_pages(static_cast<int>(lines.size()), area.width(), area.height(), metrics.lineSpacing(),
                                     metrics.averageCharWidth());
    if (!layout) return {print_outcome::failed, {}};
    // A printer that makes its copies itself is sent the pages once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const std::vector<int> order = page_order(layout->pages, copies, printer.collateCopies());

    // A print to a file goes to a temporary file until the job has ended
    // well; only a print to a file has a reason to tell.
    const bool to_file = !printer.outputFileName().isEmpty();
    tessera::platform::PrintedFile file(printer);
    const auto failed = [&](const tessera::files::Outcome& why) {
        return print_result{print_outcome::failed, to_file ? failure_reason(why) : std::string()};
    };
    if (!file.Ready()) return failed(file.Failure());
    print_outcome painted = print_outcome::printed;
    {
        // Disabling the owner takes the keyboard from it.
        const tessera::platform::FocusReturn back(owner);
        print_cancel_box box(title);
        if (owner) owner->setEnabled(false);
        box.show();
        printer.setDocName(owner ? owner->windowTitle() : title);
        painted = paint_pages(printer, lines, *layout, order, font, metrics.lineSpacing(), box);
        if (owner) owner->setEnabled(true);
        box.hide();
    }
    if (painted == print_outcome::failed) return failed(file.Failure());
    if (painted == print_outcome::cancelled) return {painted, {}};
    if (const tessera::files::Outcome committed = file.Commit(); !committed) return failed(committed);
    return {};
}

}  // namespace editor_ui
