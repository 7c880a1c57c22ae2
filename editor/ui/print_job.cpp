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

print_outcome print_text(QWidget* owner, QPrinter& printer, std::string_view text, const QString& title,
                         const QFont& font) {
    const std::vector<std::string_view> lines = text_lines(text);
    if (lines.empty()) return print_outcome::printed;
    const QFontMetrics metrics(font, &printer);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const auto layout = layout_pages(static_cast<int>(lines.size()), area.width(), area.height(), metrics.lineSpacing(),
                                     metrics.averageCharWidth());
    if (!layout) return print_outcome::failed;
    // A printer that makes its copies itself is sent the pages once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const std::vector<int> order = page_order(layout->pages, copies, printer.collateCopies());

    // A print to a file goes to a temporary file until the job has ended well.
    tessera::platform::PrintedFile file(printer);
    if (!file.Ready()) return print_outcome::failed;
    print_cancel_box box(title);
    if (owner) owner->setEnabled(false);
    box.show();
    printer.setDocName(owner ? owner->windowTitle() : title);
    QPainter painter;
    print_outcome outcome = print_outcome::printed;
    if (!painter.begin(&printer)) {
        outcome = print_outcome::failed;
    } else {
        painter.setFont(QFont(font, &printer));
        const int ascent = QFontMetrics(painter.font(), &printer).ascent();
        for (std::size_t k = 0; k < order.size(); ++k) {
            QApplication::processEvents();
            if (box.aborted) {
                outcome = print_outcome::cancelled;
                break;
            }
            if (k > 0 && !printer.newPage()) {
                outcome = print_outcome::failed;
                break;
            }
            int y = 0;
            for (std::string_view line : page_lines(lines, *layout, order[k])) {
                painter.drawText(0, y + ascent, QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
                y += metrics.lineSpacing();
            }
        }
        if (outcome == print_outcome::printed) {
            if (!painter.end() || !file.Commit()) outcome = print_outcome::failed;
        } else {
            printer.abort();
            painter.end();
        }
    }
    if (owner) owner->setEnabled(true);
    box.hide();
    return outcome;
}

}  // namespace editor_ui
