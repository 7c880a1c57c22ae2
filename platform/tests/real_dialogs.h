#pragma once
// Driving the program's real modal dialogs in a window test: a dialog that
// comes up while a command runs is acted on from a timer, as a user would
// act on it, and closed if the action did not close it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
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

// The button of dialog's button box that confirms it (Open, Save, Print),
// or none.
inline QAbstractButton* ConfirmButton(QDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!buttons) return nullptr;
    for (QAbstractButton* b : buttons->buttons())
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
    return nullptr;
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

enum class Confirm { PrintButton, ReturnInNameBox };

// Types path into the print dialog's file name box as a user does and
// confirms the print; a box that the toolkit shows is answered (Yes unless
// told otherwise) where it asks and closed otherwise, and its text is put
// in toolkitMessage.
inline void TypeAndConfirm(QPrintDialog& dialog, const QString& path, Confirm confirm, QString& toolkitMessage,
                           QMessageBox::StandardButton answer = QMessageBox::Yes) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(name->isEnabled()) << "the dialog prints to a file";
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, path);
    ASSERT_EQ(name->text(), path);
    if (name->completer()) name->completer()->popup()->hide();
    QAbstractButton* print = ConfirmButton(dialog);
    ASSERT_NE(print, nullptr);
    ActOnModal<QMessageBox>(
        [&] {
            if (confirm == Confirm::PrintButton)
                QTest::mouseClick(print, Qt::LeftButton);
            else
                QTest::keyClick(name, Qt::Key_Return);
        },
        [&toolkitMessage, answer](QMessageBox& box) {
            toolkitMessage = box.text();
            if (QAbstractButton* button = box.button(answer)) button->click();
        });
}

}  // namespace tessera::platform
