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
//   file is saved in one of two ways, chosen from its owner, group and
//   attributes and from its folder before any file is made:
//   - Replaced: the new bytes go into a new file beside the old one, which
//     takes the old name only once it is whole and has the old one's
//     owner, group, mode, access-control list and other extended
//     attributes. So are new files made, as a rule the user's own files
//     saved, and any file that the administrator saves. A hard link to a
//     replaced file keeps the old bytes. The old file's attributes are read
//     without opening it, so that a file that the user may write but not
//     read shows its access-control list too, which the new file keeps: the
//     colleague that the list lets in stays in, the group that it keeps out
//     stays out.
//   - Written over: where the new file could not keep all that (a file of
//     another user, such as a colleague's group-writable file; an
//     attribute that does not show, as a user attribute of a file that the
//     user may not read does not, even to its owner; one that only the
//     administrator may set) or where the folder forbids the replacement (a
//     folder the user may not write, a sticky folder such as /tmp holding
//     another user's file, a file mounted in its place), the old file takes
//     the new bytes and stays itself in every other way, so that a shared
//     file stays shared. No new file is made for it, unless the system
//     refuses the new file the old owner, an attribute or the old name (a
//     file mounted in the old one's place) only when it is asked; the save
//     then removes that file. The old bytes are read first: a file that
//     the user may write but not read is refused (WriteOnly), since they
//     could not be written back, and so is a file larger than the file
//     size limit, whose tail could not be written back past the limit.
//     Room for the new bytes is reserved before any old byte changes (past
//     the file's end and in its holes, where a sparse file holds none), so
//     that a full disk refuses the save at once and leaves the file's bytes
//     untouched. Some file
//     systems (ext4) take even a failed reservation for a change of the
//     file's modification time, which only the file's owner and the
//     administrator may set back: for another user's file the free room
//     that its disk reports is checked first, and a save that would not
//     fit is refused without touching the file. Only a disk that fills
//     between that check and the reservation (another program writing; a
//     disk quota, which the report does not count) leaves such a file with
//     the time of the attempt. On any later failure the old bytes are
//     written back, and then the old modification time where the user may
//     set it. Once the new bytes are flushed to the disk the save is done:
//     a close that fails after that changes nothing on the disk. A hard
//     link to the file sees the new bytes.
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
// user may write but not read (WriteOnly), whose old bytes could not be
// written back.
// A device is written as it is (a full one reports so); a pipe or a socket
// is refused.
Outcome WriteOver(const std::string& path, std::span<const uint8_t> bytes);

// Makes bytes the whole content of the file that path names, all or
// nothing, as described above.
Outcome Replace(const std::string& path, std::span<const uint8_t> bytes);
Outcome Replace(const std::string& path, std::string_view bytes);

// What a save at a path would meet there now, told before it is made.
struct SaveCheck {
    Outcome refusal;      // the refusal that Replace would give; none where it would save
    bool exists = false;  // whether a file is there, whose bytes the save would replace
};

// Tells whether Replace would refuse path for what is there now, with the
// refusal it would give, by the rules by which the save itself chooses
// its way (above), without opening a file to read or write it, nor making
// one: the folder that finally holds the file (links followed as a save
// follows them) must be there, a file there a plain file that the user may
// write (a folder is EISDIR, a pipe, a socket or a device NotPlainFile),
// and, where the save would write over it, one that the user may read
// (WriteOnly) and no larger than the file size limit (EFBIG); a new file's
// folder must be one that the user may write. The size of the bytes to
// save is not known here, nor an attribute that the new file is refused
// only when it is set. For a dialog that asks before it takes a name to
// write to.
SaveCheck CheckReplace(const std::string& path);

}  // namespace tessera::files
