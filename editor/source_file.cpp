#include "editor/source_file.h"

#include <cerrno>

namespace files = tessera::files;

namespace {

// The reasons of the errors that a save or a print to a file meets.
struct reason_text {
    int error;
    const char* text;
};
constexpr reason_text reason_texts[] = {
    {EACCES, "No permission to write the file or its folder"},
    {EPERM, "No permission to write the file or its folder"},
    {ENOSPC, "The disk is full"},
    {EDQUOT, "The disk is full"},
    {EFBIG, "The file is too large"},  // past the file size limit
    {ENAMETOOLONG, "The file name or its path is too long"},
    {EISDIR, "It is a folder, not a file"},
    {ENOENT, "The folder does not exist"},
    {ENOTDIR, "A part of the path is not a folder"},
    {EROFS, "The disk is read-only"},
    {EIO, "A read or write error on the disk"},
    {ELOOP, "Too many symbolic links in a row"},
    {EMFILE, "Too many files are open"},
    {ENFILE, "Too many files are open"},
};

}  // namespace

load_status load_source(const std::string& path, std::string& bytes) {
    std::string read;
    const files::Outcome r = files::ReadWhole(path, max_source_bytes, read);
    if (r.fault == files::Fault::TooLarge) return load_status::too_large;
    if (!r) return load_status::unreadable;
    if (read.find('\0') != std::string::npos) return load_status::holds_nul;
    bytes = std::move(read);
    return load_status::loaded;
}

files::Outcome store_source(const std::string& path, std::string_view bytes) { return files::Replace(path, bytes); }

std::string failure_reason(const files::Outcome& outcome) {
    switch (outcome.fault) {
    case files::Fault::None: return {};
    case files::Fault::NotPlainFile: return "Not a plain file";
    case files::Fault::TooLarge: return "The file is too large";
    case files::Fault::System: break;
    }
    for (const reason_text& r : reason_texts)
        if (r.error == outcome.error) return r.text;
    return "A file error (error number " + std::to_string(outcome.error) + ")";
}
