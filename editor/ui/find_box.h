#pragma once
// The modeless find box and replace box: "Find what:" (and "Replace with:")
// with Find Next (and Replace, Replace All) and Cancel; searches are exact
// and forwards only. Each field holds one line: a paste or drop keeps the
// text before its first line break. The box opens with its find text
// selected. The box tells its owner what was pressed; it goes away when
// closed.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace editor_ui {

enum class find_request { find_next, replace, replace_all };

class find_box : public QDialog {
    Q_OBJECT
public:
    // With replace false the box has no replace field or buttons.
    find_box(QWidget* owner, bool replace, const QString& find_text, const QString& replace_text);

    QLineEdit* find_what = nullptr;
    QLineEdit* replace_with = nullptr;  // null in the find box
    QPushButton* find_next = nullptr;
    QPushButton* replace = nullptr;      // null in the find box
    QPushButton* replace_all = nullptr;  // null in the find box
    QPushButton* cancel = nullptr;

    std::function<void(find_request)> requested;
    // Called when a paste into one of the boxes was refused for the
    // character it names.
    std::function<void(const QString&)> unkept;

    // Gives the keyboard back to field (after a message), its text selected,
    // so that what is typed next replaces it.
    void return_to(QLineEdit* field);

    void done(int result) override;
};

}  // namespace editor_ui
