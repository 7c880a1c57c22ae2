// The real file dialog behind CommonDialog, driven on the offscreen platform.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/common_dialog.h"
#include "platform/dialog_frame.h"
#include "platform/message_box.h"
#include "platform/tests/real_dialogs.h"

namespace tessera::platform {
namespace {

// Ends the whole test program with a message unless released within the
// time limit: a test whose window thread hangs cannot report a failure
// itself.
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, const char* what)
        : thread_([this, limit, what] {
              std::unique_lock lock(mutex_);
              if (!released_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "FAILED: %s: the window thread was still blocked after %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  std::fflush(stderr);
                  std::_Exit(EXIT_FAILURE);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::thread thread_;
};

// Runs act on the file dialog that d shows for a save, then cancels it.
void WithRealSaveDialog(CommonDialog& d, const std::function<void(QFileDialog&)>& act) {
    EXPECT_TRUE(ActOnModal<QFileDialog>([&d] { EXPECT_FALSE(d.ShowSave()); }, act)) << "the dialog was shown";
}

// The kernel's message file: a read of it waits until the kernel logs
// something. Reading is allowed to root only.
constexpr const char* BlockingFile = "/proc/kmsg";

// Whether a read of BlockingFile would block now. Messages already waiting
// are taken first (the kernel's log buffer keeps them for dmesg), so that
// the next reader has to wait.
bool BlockingFileBlocks() {
    const int fd = ::open(BlockingFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    }
    const bool wouldBlock = n < 0 && errno == EAGAIN;
    ::close(fd);
    return wouldBlock;
}

// Reaches what an item delegate puts into a cell: its text as drawn.
struct ShownTextDelegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

// The dialog's visible detail view, or none.
QTreeView* DetailView(QFileDialog& dialog) {
    QTreeView* view = nullptr;
    for (QTreeView* v : dialog.findChildren<QTreeView*>())
        if (v->isVisible()) view = v;
    return view;
}

// The text that view shows in column of the row that lists name, as its
// delegate draws it; empty while the row is not listed or the text not known.
QString ShownText(const QTreeView& view, const QString& name, int column) {
    const QAbstractItemModel* m = view.model();
    for (int row = 0; row < m->rowCount(view.rootIndex()); ++row) {
        if (m->index(row, 0, view.rootIndex()).data().toString() != name) continue;
        const QModelIndex cell = m->index(row, column, view.rootIndex());
        auto* delegate = qobject_cast<QStyledItemDelegate*>(view.itemDelegateForIndex(cell));
        if (!delegate) return QStringLiteral("<no delegate>");
        QStyleOptionViewItem option;
        (delegate->*&ShownTextDelegate::initStyleOption)(&option, cell);
        return option.text;
    }
    return QString();
}

TEST(FileDialog, CompletingAFolderNeverReadsTheFilesInIt) {
    if (!BlockingFileBlocks()) GTEST_SKIP() << BlockingFile << " cannot be read here";
    CommonDialog d;
    d.Filter = QStringLiteral("RAM tartalom (*.z80)|*.z80|Minden file (*.*)|*.*");
    d.FilterIndex = 2;
    Watchdog watchdog(std::chrono::seconds(30), "listing /proc in the file dialog");
    WithRealSaveDialog(d, [](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // The model lists a folder in a thread of its own and tells each
        // entry's icon and type in the window thread as the listing comes
        // in; it reports the folder loaded after the last entry.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        const auto wholeFolderLoaded = [&loaded](const QString& path) {
            return std::any_of(loaded.begin(), loaded.end(),
                               [&path](const QList<QVariant>& signal) { return signal.at(0).toString() == path; });
        };
        name->setFocus();
        // The completion list of /proc shows kmsg with its icon and type.
        QTest::keyClicks(name, QStringLiteral("/proc/km"));
        QCompleter* completer = name->completer();
        ASSERT_NE(completer, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([completer] { return completer->popup()->isVisible(); }, 5000));
        EXPECT_EQ(completer->currentCompletion(), QString::fromLatin1(BlockingFile));
        ASSERT_TRUE(QTest::qWaitFor([&] { return wholeFolderLoaded(QStringLiteral("/proc")); }, 10000))
            << "the completion never loaded the whole of /proc";
        // The dialog's own listing of /proc, in the detail view with its type column.
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setDirectory(QStringLiteral("/proc"));
        QTreeView* view = DetailView(dialog);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([view] { return !ShownText(*view, QStringLiteral("kmsg"), 2).isEmpty(); }, 10000))
            << "the detail view never showed the type of kmsg";
        const QModelIndex kmsg = model->index(QString::fromLatin1(BlockingFile));
        ASSERT_TRUE(kmsg.isValid());
        EXPECT_FALSE(model->type(kmsg).isEmpty());
    });
}

TEST(FileDialog, SpeaksHungarian) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + QStringLiteral("/qtbase_hu.qm")))
        GTEST_SKIP() << "the toolkit's Hungarian translations are not installed in " << translations.toStdString();
    CommonDialog d;
    d.Filter = QStringLiteral("RAM tartalom (*.z80)|*.z80|Minden file (*.*)|*.*");
    WithRealSaveDialog(d, [](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Mentés másként");
        auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        ASSERT_NE(lookIn, nullptr);
        EXPECT_EQ(lookIn->text().toStdString(), "Keresés itt:");
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(), "Mégse");
    });

    // An open that needs an existing file refuses a missing one with the toolkit's message.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    d.FileName = dir.filePath(QStringLiteral("nincs.z80"));
    d.Flags = cdl::OFNHideReadOnly | cdl::OFNFileMustExist;
    QString refusal;
    const bool shown =
        ActOnModal<QFileDialog>([&d] { EXPECT_FALSE(d.ShowOpen()); },
                                [&refusal](QFileDialog& dialog) {
                                    ActOnModal<QMessageBox>([&dialog] { QMetaObject::invokeMethod(&dialog, "accept"); },
                                                            [&refusal](QMessageBox& box) { refusal = box.text(); });
                                });
    EXPECT_TRUE(shown);
    EXPECT_EQ(refusal.toStdString(),
              "nincs.z80\nA fájl nem található.\nEllenőrizze, hogy jól adta-e meg a fájl nevét.");
}

TEST(FileDialog, ListsSizesDatesAndTypesInHungarianAndWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile small(dir.filePath(QStringLiteral("rovid.asm")));
        ASSERT_TRUE(small.open(QIODevice::WriteOnly));
        small.write(QByteArray(88, 'x'));
        QFile large(dir.filePath(QStringLiteral("nagy.lst")));
        ASSERT_TRUE(large.open(QIODevice::WriteOnly));
        ASSERT_TRUE(large.resize(22'000'000));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("mappa")));
    {
        QFile bare(dir.filePath(QStringLiteral("leiras")));
        ASSERT_TRUE(bare.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("rovid.asm")), dir.filePath(QStringLiteral("ugras.asm"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("mappa")), dir.filePath(QStringLiteral("mappara"))));
    CommonDialog d;
    d.Filter = QStringLiteral("Minden file (*.*)|*.*");
    d.InitDir = dir.path();
    d.Flags = cdl::OFNHideReadOnly | cdl::OFNFileMustExist;
    const bool shown = ActOnModal<QFileDialog>(
        [&d] { EXPECT_FALSE(d.ShowOpen()); },
        [](QFileDialog& dialog) {
            dialog.setViewMode(QFileDialog::Detail);
            QTreeView* view = DetailView(dialog);
            ASSERT_NE(view, nullptr);
            const auto shown = [view](const QString& name, int column) { return ShownText(*view, name, column); };
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return !shown(QStringLiteral("nagy.lst"), 3).isEmpty() &&
                           !shown(QStringLiteral("ugras.asm"), 2).isEmpty();
                },
                5000));
            const struct {
                const char* name;
                int column;
                const char* text;  // a pattern for the date
            } cells[] = {
                {"rovid.asm", 1, "88 bájt"},
                {"nagy.lst", 1, "20,98 MiB"},
                {"mappa", 2, "Mappa"},
                {"mappara", 2, "Mappa"},  // a link to a folder lists as the folder
                {"rovid.asm", 2, "ASM fájl"},
                {"leiras", 2, "fájl"},
                {"ugras.asm", 2, "Hivatkozás"},  // a link to a file
                {"nagy.lst", 3, "^\\d{4}\\. \\d{2}\\. \\d{2}\\. \\d{1,2}:\\d{2}$"},
            };
            for (const auto& c : cells) {
                const QString text = shown(QString::fromUtf8(c.name), c.column);
                if (c.column == 3)
                    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.text)).match(text).hasMatch())
                        << text.toStdString();
                else
                    EXPECT_EQ(text.toStdString(), c.text) << c.name;
            }
            EXPECT_NE(shown(QStringLiteral("nagy.lst"), 2).toStdString(), "unknown");
            // Every size, type and date shows whole.
            view->doItemsLayout();
            for (int column = 1; column <= 3; ++column)
                EXPECT_GE(view->columnWidth(column), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column))
                    << "column " << column;
        });
    EXPECT_TRUE(shown);
}

TEST(FileDialog, ListsFileTypesInEnglishForTheEditor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"rovid.asm", "leiras"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("rovid.asm")), dir.filePath(QStringLiteral("ugras.asm"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("mappa")));
    CommonDialog d;
    d.Filter = QStringLiteral("All files (*.*)|*.*");
    d.InitDir = dir.path();
    d.Flags = cdl::OFNHideReadOnly | cdl::OFNFileMustExist;
    SetLanguage(Language::English);
    const bool shown = ActOnModal<QFileDialog>(
        [&d] { EXPECT_FALSE(d.ShowOpen()); },
        [](QFileDialog& dialog) {
            dialog.setViewMode(QFileDialog::Detail);
            QTreeView* view = DetailView(dialog);
            ASSERT_NE(view, nullptr);
            const auto type = [view](const char* name) { return ShownText(*view, QString::fromUtf8(name), 2); };
            ASSERT_TRUE(QTest::qWaitFor([&] { return !type("ugras.asm").isEmpty(); }, 5000));
            const struct {
                const char* name;
                const char* type;
            } rows[] = {
                {"rovid.asm", "ASM File"},
                {"leiras", "File"},
                {"ugras.asm", "Shortcut"},  // a link to a file
                {"mappa", "Folder"},
            };
            for (const auto& r : rows) EXPECT_EQ(type(r.name).toStdString(), r.type) << r.name;
        });
    SetLanguage(Language::Hungarian);
    EXPECT_TRUE(shown);
}

// What came of a name typed into the real dialog and confirmed with its button.
struct TypedName {
    bool accepted = false;
    QString fileName;         // the dialog object's FileName afterwards
    QString message;          // the text of the message box the dialog showed, if any
    bool fixedFrame = false;  // that box had the frame of the fixed dialogs
};

// Shows d's dialog (open or save), types typed into its name box, double
// clicks the listed entry entered (unless empty; a folder is stepped into,
// a file chosen) and clicks the Open or Save button. A message box that
// comes up is answered "&Igen" where it asks, or closed.
TypedName TypeName(CommonDialog& d, bool save, const QString& typed, const QString& entered) {
    TypedName out;
    const auto answerBox = [&](QMessageBox& box) {
        out.message = box.text();
        out.fixedFrame = KeepsFixedDialogFrame(box);
        for (QAbstractButton* b : box.buttons())
            if (b->text() == ButtonText(MsgResult::Yes)) b->click();
    };
    const auto typeAndConfirm = [&](QFileDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed as a user types: into the focused box of the active dialog
        // (the toolkit writes the name of a file it selects into the box
        // only while the box has no focus).
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        name->setFocus();
        ASSERT_TRUE(name->hasFocus());
        dialog.setViewMode(QFileDialog::Detail);
        QTreeView* view = DetailView(dialog);
        ASSERT_NE(view, nullptr);
        QTest::keyClicks(name, typed);
        // The list marks no file of another name.
        for (const QModelIndex& marked : view->selectionModel()->selectedRows())
            EXPECT_EQ(marked.data().toString().toStdString(), typed.toStdString());
        // A click beside an open completion list only closes the list.
        if (name->completer()) name->completer()->popup()->hide();
        if (!entered.isEmpty()) {
            QModelIndex entry;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const QAbstractItemModel* m = view->model();
                    for (int row = 0; row < m->rowCount(view->rootIndex()); ++row)
                        if (m->index(row, 0, view->rootIndex()).data().toString() == entered)
                            entry = m->index(row, 0, view->rootIndex());
                    return entry.isValid();
                },
                5000));
            const QPoint at = view->visualRect(entry).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            ActOnModal<QMessageBox>([&] { QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at); }, answerBox);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return !dialog.isVisible() || dialog.directory().dirName() == entered; }, 5000));
            if (!dialog.isVisible()) return;
        }
        QAbstractButton* confirm = ConfirmButton(dialog);
        ASSERT_NE(confirm, nullptr);
        ActOnModal<QMessageBox>([confirm] { QTest::mouseClick(confirm, Qt::LeftButton); }, answerBox);
    };
    EXPECT_TRUE(ActOnModal<QFileDialog>([&] { out.accepted = save ? d.ShowSave() : d.ShowOpen(); }, typeAndConfirm));
    out.fileName = d.FileName;
    return out;
}

// A typed name is taken whole, quotes and all; a name longer than the folder
// takes is handed to the program, which says why it cannot be used; and
// every question or refusal comes in a box of the fixed dialogs' frame.
TEST(FileDialog, TakesATypedNameAsOneName) {
    const bool Save = true, Open = false;
    const std::string tooLong(256, 'n');
    const std::string tooLongChosen = tooLong + ".asm";
    const struct {
        const char* what;
        bool save;
        std::initializer_list<const char*> files;  // in the folder beforehand
        const char* typed;
        const char* entered;  // a listed entry double clicked
        const char* chosen;   // the path in the folder; empty when refused
        const char* message;  // asked or refused
    } cases[] = {
        {"save beside a file of the unquoted name", Save, {"q.asm"}, "\"q\".asm", "", "\"q\".asm", ""},
        {"save, the default suffix added", Save, {}, "\"q\"", "", "\"q\".asm", ""},
        {"save of what reads as two names", Save, {}, "\"a\" \"b\".lst", "", "\"a\" \"b\".lst", ""},
        {"save over the file of that name, confirmed",
         Save,
         {"\"q\".asm"},
         "\"q\".asm",
         "",
         "\"q\".asm",
         "\"q\".asm már létezik.\nSzeretné lecserélni?"},
        {"save over a file of an unquoted name, confirmed",
         Save,
         {"q.asm"},
         "q.asm",
         "",
         "q.asm",
         "q.asm már létezik.\nSzeretné lecserélni?"},
        {"open", Open, {"q.asm", "\"q\".asm"}, "\"q\".asm", "", "\"q\".asm", ""},
        {"open after stepping into a folder", Open, {"m/\"q\".asm"}, "\"q\".asm", "m", "m/\"q\".asm", ""},
        {"open by a double click on the listed name", Open, {"q.asm", "\"q\".asm"}, "", "\"q\".asm", "\"q\".asm", ""},
        {"open of a missing file",
         Open,
         {"q.asm"},
         "\"q\".asm",
         "",
         "",
         "\"q\".asm\nA fájl nem található.\nEllenőrizze, hogy jól adta-e meg a fájl nevét."},
        {"save of a name longer than the folder takes", Save, {}, tooLong.c_str(), "", tooLongChosen.c_str(), ""},
        {"open of a name longer than the folder takes", Open, {}, tooLong.c_str(), "", tooLongChosen.c_str(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const char* file : c.files) {
            const QString path = dir.filePath(QString::fromUtf8(file));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        CommonDialog d;
        d.InitDir = dir.path();
        d.DefaultExt = QStringLiteral("asm");
        d.Filter = QStringLiteral("Forrás (*.asm)|*.asm|Minden file (*.*)|*.*");
        d.Flags = c.save ? cdl::OFNOverwritePrompt | cdl::OFNHideReadOnly | cdl::OFNPathMustExist
                         : cdl::OFNHideReadOnly | cdl::OFNPathMustExist | cdl::OFNFileMustExist;
        const TypedName out = TypeName(d, c.save, QString::fromUtf8(c.typed), QString::fromUtf8(c.entered));
        const bool chosen = *c.chosen != '\0';
        EXPECT_EQ(out.accepted, chosen);
        EXPECT_EQ(out.fileName.toStdString(), chosen ? dir.filePath(QString::fromUtf8(c.chosen)).toStdString() : "");
        EXPECT_EQ(out.message.toStdString(), c.message);
        // Asked or refused in a box with a title bar and its close button only.
        if (!out.message.isEmpty()) {
            EXPECT_TRUE(out.fixedFrame);
        }
    }
}

}  // namespace
}  // namespace tessera::platform
