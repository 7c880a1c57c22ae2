#pragma once
// The editor program's edit control: a plain multi-line text of Latin-1
// characters that keeps the line end of every line as the file had it.
//
// set_bytes() shows a file's bytes, one character a byte; bytes() gives
// them back. A line keeps its LF, CR LF or lone CR, through Undo as well. A
// line made by an edit (Return, a paste of several lines) takes the line end
// of the line it was split from. An edit that joins lines (Backspace at the
// start of a line, deleting or typing over a selection across lines) removes
// only the line ends inside it: the joined line keeps the line end of the
// lowest line it joins. The last line, which ends in nothing, lends
// the line end it had before an edit made it the last line or, as a file
// gave it, that of the line above it; a text that never had a line end uses
// CR LF. So a file that was only looked at, or edited and the edits undone,
// saves to the same bytes, and an LF file stays an LF file.
//
// The text never holds a character that a byte cannot keep (one outside
// Latin-1): such a typed character beeps and goes nowhere, and a paste
// that holds one inserts nothing and is reported through unkept().
//
// The text holds at most a limit of characters (32,000): typing or pasting
// that would grow it past the limit is refused and reported through full().
#include <QPlainTextEdit>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace editor_ui {

// The first character of text that a byte of Latin-1 cannot keep, or -1.
qsizetype first_unkept(const QString& text);
// That character whole (both halves of a surrogate pair), to name it in a
// message; empty when text has none.
QString unkept_character(const QString& text);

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
    // Puts text in place of the selection, as typing or a paste does: each
    // line break in it (CR LF, LF or CR) starts a line that takes the line
    // end of the line the text goes into.
    void insert_text(const QString& text);
    // Replaces length characters at each of starts (ascending, apart) by
    // text, as one step of Undo; the lines keep their line ends.
    void replace_at(const std::vector<int>& starts, int length, const QString& text);

    // Called when a change was refused because the text would pass its limit.
    std::function<void()> full;
    // Called when a paste was refused for the character it names.
    std::function<void(const QString&)> unkept;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    // Whether adding added characters (in place of the selection) would pass
    // the limit; reports it when so.
    bool refused(int added);
    int to_document(int position) const;
    int from_document(int position) const;
};

}  // namespace editor_ui
