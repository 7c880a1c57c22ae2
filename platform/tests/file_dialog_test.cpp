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
#include <thread>

#include "platform/common_dialog.h"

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

// Runs show; once a modal dialog of type T is up, calls act on it and
// closes it. False when no such dialog came up.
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
        dialog->reject();
    });
    poll.start();
    show();
    return acted;
}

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

}  // namespace
}  // namespace tessera::platform
