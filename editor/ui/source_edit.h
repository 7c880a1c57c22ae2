#pragma once
// The editor program's edit control: a plain multi-line text of Latin-1
// characters that keeps the line end of every line as the file had it.
//
// set_bytes() shows a file's bytes, one character a byte; bytes() gives
// them back. A line keeps its LF, CR LF or lone CR; a line made by typing
// Enter ends in CR LF, the program's own line end. So a file that was only
// looked at saves to the same bytes.
//
// The text holds at most a limit of characters (32,000): typing or pasting
// that would grow it past the limit is refused and reported through full().
#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <string_view>

namespace editor_ui {

class source_edit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int text_limit = 32000;

    explicit source_edit(QWidget* parent = nullptr);

    void set_bytes(std::string_view bytes);
    std::string bytes() const;
    // The text's length in characters of bytes().
    int length() const;

    // Selection in characters of bytes() (a CR LF counts two).
    int selection_start() const;
    int selection_end() const;
    void select_range(int start, int end);
    // Replaces the selection with text (LF in text ends a line in CR LF).
    void replace_selection(const QString& text);

    // Called when a change was refused because the text would pass its limit.
    std::function<void()> full;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Whether adding added characters (in place of the selection) would pass
    // the limit; reports it when so.
    bool refused(int added);
    int to_document(int position) const;
    int from_document(int position) const;
};

}  // namespace editor_ui
