// A print to a file is saved all or nothing: a finished print replaces the
// file, one that fails leaves it as it was.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFont>
#include <QPrinter>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/tests/file_size_limit.h"
#include "files/tests/ordinary_user.h"
#include "files/tests/scratch_folder.h"
#include "platform/tests/pipe_safety_net.h"
#include "platform/tests/scoped_variable.h"
#include "platform/text_printing.h"

namespace tessera::platform {
namespace {

namespace fs = std::filesystem;
using files::Contents;
using files::Put;

class PrintToFile : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.Path(name); }
    // Prints lines of text to the PDF file path.
    static files::Outcome Print(const std::string& path, int lines) {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        QString text;
        for (int i = 0; i < lines; ++i) text += QStringLiteral("\tLD A,%1\r\n").arg(i);
        const files::Outcome printed = PrintText(printer, text, QFont(QStringLiteral("Courier"), 12));
        EXPECT_EQ(printer.outputFileName().toStdString(), path) << "the printer still names the user's file";
        return printed;
    }

    files::ScratchFolder dir_{"printing"};
};

TEST_F(PrintToFile, AFinishedPrintReplacesTheFile) {
    const std::string path = Path("listing.pdf");
    Put(path, "old bytes");
    ASSERT_EQ(::link(path.c_str(), Path("second name").c_str()), 0);
    ASSERT_TRUE(Print(path, 100));
    const std::string pdf = Contents(path);
    EXPECT_TRUE(pdf.starts_with("%PDF")) << pdf.substr(0, 20);
    EXPECT_TRUE(Contents(Path("second name")) == "old bytes") << "a new file took the name, as a save makes it";
    EXPECT_EQ(dir_.Entries(), 2u) << "nothing else was left in the folder";

    ASSERT_TRUE(Print(Path("new.pdf"), 3));
    EXPECT_TRUE(Contents(Path("new.pdf")).starts_with("%PDF"));
}

// The printer prints into a file of its own beside the user's file, and
// where that folder takes no new file from the user, in a private
// temporary folder: a file that the user may write in a folder that the
// user may not is printed to all the same, written over as a save writes
// over it, and the temporary folder is left empty.
TEST_F(PrintToFile, AFileInAFolderTheUserMayNotWriteTakesThePrint) {
    fs::create_directory(Path("locked"));
    const std::string path = Path("locked/listing.pdf");
    Put(path, "old bytes");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(Path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory(Path("temporary"));
    const ScopedVariable temporary("TMPDIR", QString::fromStdString(Path("temporary")));
    files::Outcome printed;
    {
        const files::OrdinaryUser user;
        printed = Print(path, 10);
    }
    fs::permissions(Path("locked"), fs::perms::owner_all);
    EXPECT_TRUE(printed) << printed.error;
    EXPECT_TRUE(Contents(path).starts_with("%PDF"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("locked")), {}), 1);
    EXPECT_TRUE(fs::is_empty(Path("temporary"))) << "the private temporary folder is gone";
}

TEST_F(PrintToFile, APrintCutShortLeavesTheFileAsItWasAndTellsWhy) {
    // The file size limit stops the pages halfway. A short print ends as if
    // whole, and a long one has the printer fail at a later page without
    // saying why: each tells the limit, the first time too. In a process
    // that started as the program does, which runs on.
    const std::string path = Path("listing.pdf");
    Put(path, "old bytes");
    fs::create_directory(Path("temporary"));
    files::ExpectToRunOnUnderSizeLimit(
        2048,
        [&] {
            ::setenv("TMPDIR", Path("temporary").c_str(), 1);
            for (const int lines : {300, 2000, 300}) {
                SCOPED_TRACE(lines);
                const files::Outcome printed = Print(path, lines);
                EXPECT_EQ(printed.fault, files::Fault::System);
                EXPECT_EQ(printed.error, EFBIG);
                EXPECT_TRUE(Contents(path) == "old bytes");
                EXPECT_EQ(dir_.Entries(), 2u);
                EXPECT_TRUE(fs::is_empty(Path("temporary"))) << "the private temporary folder is gone";
            }
        },
        dir_.Folder());
}

TEST_F(PrintToFile, APrintToAPipeIsRefusedWithoutWaiting) {
    const std::string path = Path("listing.pdf");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    PipeSafetyNet net(path, std::chrono::seconds(5));
    const files::Outcome printed = Print(path, 3);
    EXPECT_FALSE(net.Release()) << "the print waited for a reader of the pipe";
    EXPECT_EQ(printed.fault, files::Fault::NotPlainFile);
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_EQ(dir_.Entries(), 1u) << "nothing else was left in the folder";
}

}  // namespace
}  // namespace tessera::platform
