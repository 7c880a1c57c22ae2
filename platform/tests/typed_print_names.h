#pragma once
// A name typed into the print dialog's file box, through a program's own
// print command and the real print dialog, for a new user whose home folder
// and current folder are folders of the test's own. The name means one
// file: a relative name the file of that name in the folder of the file
// that the dialog proposed, "~/" the home folder. That file is the one the
// dialog asks about and the one the print replaces; files of that name in
// the other folders keep their bytes. A name longer than the system takes
// is refused by the print with the reason a save gives. Each program's
// tests give its side:
//
//   const PrintCommand print{[&](const QString& folder) { ... the next print proposes a file there ... },
//                            [&] { ... the print command ... },
//                            [](const QString& path) { return ... the program's message: path is too long ...; }};
//   for (const TypedPrintName& c : TypedPrintNames()) CheckTypedPrintName(print, c);
#include <sys/syscall.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/tests/failing_calls.h"
#include "files/tests/file_size_limit.h"
#include "platform/message_box.h"
#include "platform/scoped_hook.h"
#include "platform/tests/real_dialogs.h"
#include "platform/tests/scoped_variable.h"

namespace tessera::platform {

// The folders of a new user under root for the life of the object:
// root/home is the home folder, which holds no settings yet, root/work,
// where the program was started, the current folder, and root/other
// another folder.
class NewUserFolders {
public:
    explicit NewUserFolders(const QString& root)
        : home_(MadeFolder(root + QStringLiteral("/home"))),
          work_(MadeFolder(root + QStringLiteral("/work"))),
          other_(MadeFolder(root + QStringLiteral("/other"))),
          homeVariable_("HOME", home_),
          settings_("XDG_CONFIG_HOME", home_ + QStringLiteral("/.config")) {
        EXPECT_TRUE(QDir::setCurrent(work_));
    }
    ~NewUserFolders() { QDir::setCurrent(startedIn_); }
    NewUserFolders(const NewUserFolders&) = delete;
    NewUserFolders& operator=(const NewUserFolders&) = delete;

    const QString& Home() const { return home_; }
    const QString& Work() const { return work_; }
    const QString& Other() const { return other_; }

private:
    static QString MadeFolder(const QString& path) {
        EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
        return path;
    }

    QString startedIn_ = QDir::currentPath();
    QString home_, work_, other_;
    ScopedVariable homeVariable_, settings_;
};

// A program's print to a file, as the tests drive it.
struct PrintCommand {
    std::function<void(const QString& folder)> proposeIn;  // the next print proposes a file in folder
    std::function<void()> print;                           // the print command, which shows the dialog
    std::function<QString(const QString& path)> tooLong;   // the message of a print to path refused as too long
};

// The user's folders (NewUserFolders).
enum class UserFolder { Home, Current, Other };

// The name of the old files that the cases put in the user's folders.
inline constexpr char OldFileName[] = "keep.pdf";

// A name typed into the print dialog, and the file that it means.
struct TypedPrintName {
    const char* what;
    QString typed;
    UserFolder proposed;              // where the file that the dialog proposes is
    std::vector<UserFolder> holding;  // the folders that hold an old file OldFileName
    UserFolder meant;                 // where the file that the name means is
    bool asked;                       // whether the dialog asks before that file is replaced
    bool printed;                     // false: the print is refused as too long
};

inline std::vector<TypedPrintName> TypedPrintNames() {
    using enum UserFolder;
    const QString keep = QString::fromLatin1(OldFileName);
    // clang-format off
    return {
        {"a relative name whose file is only in the home folder", keep, Current, {Home}, Current, false, true},
        {"a relative name whose file is only in the current folder", keep, Current, {Current}, Current, true, true},
        {"a relative name whose file is in both", keep, Current, {Home, Current}, Current, true, true},
        {"a relative name, proposed in another folder, whose file is in the home and current folders", keep, Other,
         {Home, Current}, Other, false, true},
        {"a relative name whose file is in the folder proposed", keep, Other, {Home, Current, Other}, Other, true,
         true},
        {"a name in the home folder", QStringLiteral("~/") + keep, Current, {Home, Current}, Home, true, true},
        {"a new file in the home folder", QStringLiteral("~/") + keep, Other, {Current, Other}, Home, false, true},
        {"a name longer than the folder takes", QString(300, QLatin1Char('n')) + QStringLiteral(".pdf"), Current,
         {Home, Current}, Current, false, false},
    };
    // clang-format on
}

// The files of folder (hidden ones too, not folders), each with its bytes,
// or "pages" for a printed PDF file.
inline std::map<std::string, std::string> FilesIn(const QString& folder) {
    std::map<std::string, std::string> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(QDir(folder).filePath(name));
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
        files[name.toStdString()] =
            bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF") ? "pages" : bytes.toStdString();
    }
    return files;
}

// A folder of the test's own, its path without links.
class TestFolder {
public:
    TestFolder() { EXPECT_TRUE(dir_.isValid()); }
    QString Path() const { return QFileInfo(dir_.path()).canonicalFilePath(); }

private:
    QTemporaryDir dir_;
};

// Prints through program with the name of c typed into the real print
// dialog and Return pressed, as the user whose folders are user; a
// question is answered Yes.
inline void CheckTypedPrintName(const PrintCommand& program, const TypedPrintName& c, const NewUserFolders& user) {
    SCOPED_TRACE(c.what);
    const std::map<UserFolder, QString> folders{
        {UserFolder::Home, user.Home()}, {UserFolder::Current, user.Work()}, {UserFolder::Other, user.Other()}};
    for (const UserFolder f : c.holding) {
        QFile file(folders.at(f) + QLatin1Char('/') + QLatin1String(OldFileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old pages");
    }
    program.proposeIn(folders.at(c.proposed));
    // What the folders hold after the print: what they held before, and
    // the pages in the file meant.
    std::map<UserFolder, std::map<std::string, std::string>> expected;
    for (const auto& [f, folder] : folders) expected[f] = FilesIn(folder);
    const QString meant = folders.at(c.meant) + QLatin1Char('/') + QFileInfo(c.typed).fileName();
    if (c.printed) expected[c.meant][QFileInfo(meant).fileName().toStdString()] = "pages";

    std::vector<QString> messages;
    const ScopedHook boxes(SetMessageBoxRunner, [&messages](const MessageBoxRequest& r) {
        messages.push_back(r.text);
        return MsgResult::OK;
    });
    QString question;
    bool stayedOpen = true;
    ASSERT_TRUE(ActOnModal<QPrintDialog>(program.print, [&](QPrintDialog& dialog) {
        TypeAndConfirm(dialog, c.typed, Confirm::ReturnInNameBox, question);
        stayedOpen = dialog.isVisible();
    })) << "the print dialog was shown";
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(
        question.toStdString(),
        c.asked ? QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(meant).toStdString() : "");
    EXPECT_EQ(messages.empty() ? "" : messages.front().toStdString(),
              c.printed ? "" : program.tooLong(meant).toStdString());
    EXPECT_LE(messages.size(), 1u);
    for (const auto& [f, folder] : folders) EXPECT_EQ(FilesIn(folder), expected[f]) << folder.toStdString();
}

// Every case of TypedPrintNames, each for a new user.
inline void CheckTypedPrintNames(const PrintCommand& program) {
    for (const TypedPrintName& c : TypedPrintNames()) {
        const TestFolder root;
        const NewUserFolders user(root.Path());
        CheckTypedPrintName(program, c, user);
    }
}

// A print to a file in a folder with room while the temporary folder is on
// a full disk, which refuses even a new folder there (ENOSPC, as a full disk
// refuses it): the print is made beside its file, and nothing is left in
// the temporary folder. In a process of its own, for the failing call
// stays for the process's life.
inline void CheckPrintWithTheTemporaryFolderFull(const PrintCommand& program) {
    const TestFolder root;
    files::ExpectToRunOnUnderSizeLimit(
        RLIM_INFINITY,
        [&] {
            const NewUserFolders user(root.Path());
            const QString temporary = root.Path() + QStringLiteral("/temporary");
            ASSERT_TRUE(QDir().mkdir(temporary));
            const ScopedVariable folder("TMPDIR", temporary);
            ASSERT_TRUE(files::FailCalls(__NR_mkdir, ENOSPC));
            ASSERT_TRUE(files::FailCalls(__NR_mkdirat, ENOSPC));
            // The file is in the current folder, which the dialog proposes.
            CheckTypedPrintName(program, TypedPrintNames()[1], user);
            EXPECT_TRUE(QDir(temporary).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        },
        QFile::encodeName(root.Path()).toStdString());
}

}  // namespace tessera::platform
