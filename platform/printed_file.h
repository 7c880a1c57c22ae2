#pragma once
// A print to a file that writes all or nothing, as a save does. The printer
// prints into a new file of its own beside the user's file, so that the
// pages take room on the disk that the user chose, and the user's file
// takes the pages only once the job has ended well, through the file
// layer's save (files/file_access.h: a link stays a link, a shared file
// stays shared, a device or a pipe is refused). Where that folder takes no
// new file from the user (one the user may not write, where a save writes
// over the file), the print's file is made in a private temporary folder
// instead. A job that fails or is cancelled leaves the user's file as it
// was: nothing is removed but the print's own file (and its folder), and
// Commit or Failure tells why the file did not take the pages.
//
//   PrintedFile file(printer);          // nothing to do unless it prints to a file
//   if (!file.Ready()) return file.Failure();
//   QPainter painter(&printer); ... if (!painter.end()) return file.Failure();
//   return file.Commit();              // files::Outcome: success, or why not
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "files/file_access.h"

class QPrinter;

namespace tessera::platform {

class PrintedFile {
public:
    // Where printer prints to a file, points it at a new file of its own
    // instead.
    explicit PrintedFile(QPrinter& printer);
    // Points the printer back at the user's file (the dialog shows it next
    // time); the print's own file goes.
    ~PrintedFile();
    PrintedFile(const PrintedFile&) = delete;
    PrintedFile& operator=(const PrintedFile&) = delete;

    // False when the print's own file could not be made: nothing may be
    // printed.
    bool Ready() const;
    // After the job ended well, with the painter ended: gives the pages to
    // the user's file. When the pages were cut short (a file size limit, a
    // full disk) or the file cannot take them, the file stays as it was and
    // the outcome tells why.
    files::Outcome Commit();
    // After the printer failed (it could not begin, begin a page or end the
    // document), or when the file is not Ready: why. The printer does not
    // tell, but where it printed into a file that it left cut short, the
    // file tells (a file size limit, a full disk); otherwise an I/O error.
    files::Outcome Failure() const;

private:
    QPrinter& printer_;
    QString target_;                         // the user's file; empty when printing to a printer
    QString pages_;                          // the file the printer prints into, when made
    files::Outcome made_;                    // whether pages_ was made, or why not
    std::unique_ptr<QTemporaryDir> folder_;  // holds pages_ where the user's folder could not
};

}  // namespace tessera::platform
