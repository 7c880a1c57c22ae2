#pragma once
// Printing the edit text page by page, with the cancel box PRINTDLGBOX
// ("Spooling", the file's title, "to the printer.", Cancel) up while the
// pages go out. The printer is already chosen.
#include <QDialog>
#include <QFont>
#include <string>
#include <string_view>

class QPrinter;
class QPushButton;

namespace editor_ui {

enum class print_outcome { printed, failed, cancelled };

struct print_result {
    print_outcome outcome = print_outcome::printed;
    // Why a print to a file failed, for the line under the message; empty
    // when there is none to tell (a printer, a font without room).
    std::string reason;
};

// The cancel box; Cancel stops the job after the page being printed.
class print_cancel_box : public QDialog {
    Q_OBJECT
public:
    explicit print_cancel_box(const QString& title);
    QPushButton* cancel = nullptr;
    bool aborted = false;

protected:
    void reject() override;
};

// Prints text in font, copies and collation as the printer asks; an empty
// text prints nothing. failed when the font leaves less than one line a
// page or one character a line, the printer could not begin, begin a page
// or end, or a print to a file could not be given to the file. A print to
// a file that fails or is cancelled leaves the file as it was
// (platform/printed_file.h). owner is disabled while the pages go out and
// has the keyboard again afterwards, as it had it before.
print_result print_text(QWidget* owner, QPrinter& printer, std::string_view text, const QString& title,
                        const QFont& font);

}  // namespace editor_ui
