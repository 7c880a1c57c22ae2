/*
 * Stands between the editor and the tessera::files layer: a load turns each way a read can fail
 * into a load_status, and a save passes the bytes straight on. The files::Outcome that a save
 * returns is what failure_reason later turns into English, from one table of words. No state is
 * kept between calls.
 */
#include "editor/source_file.h"

#include <string>

namespace files = tessera::files;

namespace {

// The words of each kind of reason why a save or a print to a file failed.
constexpr files::ReasonText reason_texts[] = {
    {files::Reason::NoPermission, "No permission to write the file or its folder"},
    {files::Reason::WriteOnly, "The file is write-only, so its old content could not be kept"},
    {files::Reason::Missing, "The folder does not exist"},
    {files::Reason::Folder, "It is a folder, not a file"},
    {files::Reason::NotFolder, "A part of the path is not a folder"},
    {files::Reason::NotPlainFile, "Not a plain file"},
    {files::Reason::TooLarge, "The file is too large"},
    {files::Reason::DiskFull, "The disk is full"},
    {files::Reason::ReadOnlyDisk, "The disk is read-only"},
    {files::Reason::DiskError, "A read or write error on the disk"},
    {files::Reason::NameTooLong, "The file name or its path is too long"},
    {files::Reason::LinkLoop, "Too many symbolic links in a row"},
    {files::Reason::TooManyOpen, "Too many files are open"},
    {files::Reason::Exists, "The file already exists"},
    {files::Reason::Refused, "The file system does not accept the request"},
};
// Checked at compile time, so a table that fails the check stops the build instead of spoiling a
// message.
static_assert(files::WordsEveryReasonOnce(reason_texts));

}  // namespace

load_status load_source(const std::string& path, std::string& bytes) {
    // Filled first in place of bytes, so that each early return below leaves the caller's text
    // alone.
    std::string read;
    const files::Outcome r = files::ReadWhole(path, max_source_bytes, read);
    // Tested before the general failure, which would report the file as merely unreadable.
    if (r.fault == files::Fault::TooLarge) return load_status::too_large;
    if (!r) return load_status::unreadable;
    if (read.find('\0') != std::string::npos) return load_status::holds_nul;
    bytes = std::move(read);
    return load_status::loaded;
}

files::Outcome store_source(const std::string& path, std::string_view bytes) { return files::Replace(path, bytes); }

std::string failure_reason(const files::Outcome& outcome) {
    const files::Reason kind = files::ReasonOf(outcome);
    // Other has no row in reason_texts, so it is answered before the lookup: error 5 gives "A file
    // error (error number 5)".
    if (kind == files::Reason::Other) return "A file error (error number " + std::to_string(outcome.error) + ")";
    return files::WordsFor(reason_texts, kind);
}
