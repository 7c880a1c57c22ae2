#pragma once
// Driving the program's real modal dialogs in a window test: a dialog that
// comes up while a command runs is acted on from a timer, as a user would
// act on it, and closed if the action did not close it.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tessera::platform {

// Runs show; once a modal dialog of type T is up, calls act on it and
// closes it unless act did. False when no such dialog came up.
template <typename T>
bool ActOnModal(const std::function<void()>& show, const std::function<void(T&)>& act) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || acted) return;
        acted = true;
        poll.stop();
        act(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    poll.start();
    show();
    return acted;
}

// Replaces the text of the file dialog's name box by name, typed, and
// presses Enter. A message box that the dialog shows is closed, and its
// text is put in refusal. False when the dialog has no name box.
inline bool EnterFileName(QFileDialog& dialog, const QString& name, QString& refusal) {
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!box) return false;
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, name);
    ActOnModal<QMessageBox>([box] { QTest::keyClick(box, Qt::Key_Return); },
                            [&refusal](QMessageBox& shown) { refusal = shown.text(); });
    return true;
}

}  // namespace tessera::platform
