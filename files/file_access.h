#pragma once
// Opening, reading and replacing files: the one place where both programs
// touch the files the user names, GUI-free and without texts of its own
// (each program says what a failure means in its language).
//
// - Nothing here waits for another process: a path is opened without
//   blocking and read only when it is a plain file; a pipe, a socket or a
//   device is refused, and so is a file whose read would wait (some files
//   of /proc look plain but are fed by the kernel).
// - A read never takes more than its caller allows: the size is checked
//   before the first byte is read.
// - A process that lives under a file size limit runs on when a write
//   passes it: each program calls KeepRunningPastSizeLimit as it starts, and
//   the write fails (EFBIG) instead of the system ending the program with
//   its unsaved work.
// - A save (Replace) is all or nothing. It writes the file that the name
//   points to (a symbolic link stays a link and its target gets the new
//   bytes), which must be a plain file (a folder, a device, a pipe or a
//   socket is refused), refuses only such a file that the user may not
//   write, and works for every name and every path that the system allows:
//   everything is done relative to the folder, which is opened first. A
//   path that the system would not open (longer than its path limit) is
//   refused, so that every file saved can be read back by its name, and so
//   are bytes that pass the file size limit, before anything is written. A
//   file is saved in one of two ways:
//   - Replaced: the new bytes go into a new file beside the old one, which
//     takes the old name only once it is whole and has the old one's
//     owner, group, mode, access-control list and other extended
//     attributes. So are new files made, as a rule the user's own files
//     saved, and any file that the administrator saves. A hard link to a
//     replaced file keeps the old bytes.
//   - Written over: where the new file cannot keep all that (a file of
//     another user, such as a colleague's group-writable file, or an
//     attribute that only the administrator may set), or where the folder
//     forbids the replacement (a folder the user may not write, a sticky
//     folder such as /tmp holding another user's file, a file mounted in
//     its place), the old file takes the new bytes and stays itself in
//     every other way, so that a shared file stays shared. Its old bytes
//     are read first; room for the new ones is reserved before any old
//     byte changes (past the file's end and in its holes, where a sparse
//     file holds none), so that a full disk refuses the save at once and
//     leaves the file untouched, its modification time too; on any later
//     failure the old bytes are written back, and then the old modification
//     time where the user may set it (the file's owner, the administrator).
//     A hard link to it sees the new bytes. A file that the user may write
//     but not read is replaced where its owner, group and mode can be kept
//     (its other attributes do not show to the user) and refused otherwise,
//     since its old bytes could not be written back; so is a file larger
//     than the file size limit that the save would shorten, whose tail could
//     not be written back past the limit.
//
//   int main() { files::KeepRunningPastSizeLimit(); ... }
//   std::string bytes;
//   if (const files::Outcome r = files::ReadWhole(path, 1 << 20, bytes); !r) { ... r.fault, r.error ... }
//   if (!files::Replace(path, std::span(data))) { ... }
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessera::files {

enum class Fault {
    None,
    System,        // a system call failed; Outcome::error holds its errno
    NotPlainFile,  // a pipe, a socket, a device, or a file whose read would wait
    TooLarge,      // larger than the caller takes; nothing was read
    WriteOnly,     // a file to write over that the user may write but not read
};

struct Outcome {
    Fault fault = Fault::None;
    int error = 0;  // the errno value when fault is System
    explicit operator bool() const { return fault == Fault::None; }
};

// The kinds of reason why a file command failed, one for each thing that a
// user can be told and do something about. The layer names them; each
// program words each kind once, in its own language, and an error of no
// kind (Other) with its number.
enum class Reason {
    None,          // it did not fail
    NoPermission,  // EACCES, EPERM
    WriteOnly,     // Fault::WriteOnly
    Missing,       // ENOENT: the file, or the folder that would hold it
    Folder,        // EISDIR
    NotFolder,     // ENOTDIR: a part of the path is no folder
    NotPlainFile,  // Fault::NotPlainFile
    TooLarge,      // Fault::TooLarge; EFBIG: past the file size limit
    DiskFull,      // ENOSPC, EDQUOT
    ReadOnlyDisk,  // EROFS
    DiskError,     // EIO
    NameTooLong,   // ENAMETOOLONG
    LinkLoop,      // ELOOP
    TooManyOpen,   // EMFILE, ENFILE
    Exists,        // EEXIST
    Refused,       // EINVAL: a name that the file system cannot hold, a read of a size
                   // that a file does not give
    Other,         // any other error, which Outcome::error tells
};
Reason ReasonOf(const Outcome& outcome);

// One program's words for a kind of reason.
struct ReasonText {
    Reason reason;
    const char* text;
};

// Whether a program's table words every kind of reason between None and
// Other exactly once, and nothing else; each program checks its table
// with it as it is compiled.
constexpr bool WordsEveryReasonOnce(std::span<const ReasonText> texts) {
    for (int kind = static_cast<int>(Reason::None) + 1; kind < static_cast<int>(Reason::Other); ++kind) {
        int found = 0;
        for (const ReasonText& t : texts) found += t.reason == static_cast<Reason>(kind) ? 1 : 0;
        if (found != 1) return false;
    }
    return texts.size() == static_cast<size_t>(Reason::Other) - 1;
}

// The words that texts gives the kind, which the table has (above).
constexpr const char* WordsFor(std::span<const ReasonText> texts, Reason kind) {
    for (const ReasonText& t : texts)
        if (t.reason == kind) return t.text;
    return "";
}

// Lets a write past the process's file size limit fail with EFBIG instead
// of the system ending the process (the signal SIGXFSZ is ignored from now
// on). Both programs and z80tool call it as they start.
void KeepRunningPastSizeLimit();

// Reads up to into.size() bytes from the start of a plain file; got
// receives how many were read (0 on failure).
Outcome ReadStart(const std::string& path, std::span<uint8_t> into, size_t& got);

// Reads a whole plain file into bytes. A file of more than limit bytes is
// TooLarge, told from its size before anything is read (or from the bytes
// when it grows while it is read). bytes is changed only on success.
Outcome ReadWhole(const std::string& path, size_t limit, std::string& bytes);

// Writes bytes over the start of the file, creating it when missing; an
// existing file is not shortened, and a longer one keeps what lies past
// the new bytes. A plain file is written all or nothing: in place, as a
// save writes over a file (above), or made whole, as a save makes a new
// one. A path longer than the system's limit and bytes past the file size
// limit are refused before anything is written, and so is a file that the
// user may write but not read, whose old bytes could not be written back.
// A device is written as it is (a full one reports so); a pipe or a socket
// is refused.
Outcome WriteOver(const std::string& path, std::span<const uint8_t> bytes);

// Makes bytes the whole content of the file that path names, all or
// nothing, as described above.
Outcome Replace(const std::string& path, std::span<const uint8_t> bytes);
Outcome Replace(const std::string& path, std::string_view bytes);

// Tells, without opening or making any file, whether Replace would refuse
// path for what is there now, with the error it would give: the folder that
// finally holds the file (links followed as a save follows them) must be
// there, a file there must be a plain file that the user may write (a
// folder is EISDIR, a pipe, a socket or a device NotPlainFile), and a new
// file's folder one that the user may write. exists receives whether a
// file is there to be replaced. For a dialog that asks before it takes a
// name to write to.
Outcome CheckReplace(const std::string& path, bool& exists);

}  // namespace tessera::files
