#pragma once
// RAM image and memory segment files: raw bytes, no header. A RAM image is
// the 65,536 bytes from address 0000H at offset 0 on; a segment is the bytes
// of an address range in increasing order.
//
// Every operation reports failure with the reason instead of leaving a
// half-done result behind: a file that cannot be read changes no memory,
// and a plain file is written all or nothing. The reason is the program's
// own Hungarian text (FileFailureReason), never the system's English one. The
// files themselves are opened, read and written by files/file_access.h:
// nothing waits for a pipe or a device, a save keeps links and shared
// files, and a file that the user may not write is refused.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_access.h"
#include "machine/ram.h"

namespace tessera {

struct Machine;  // machine/machine.h

struct FileResult {
    bool ok = true;
    std::string reason;     // why it failed, in Hungarian (UTF-8), for the user
    bool tooLarge = false;  // failed because the file is larger than the caller takes
    explicit operator bool() const { return ok; }
};

// Why a file command failed, in Hungarian (UTF-8), for the user: the text
// of the kind of reason that the file layer names it (files::Reason), or
// for an error of no kind a general text with the error's number; "" for
// an outcome without a fault.
std::string FileFailureReason(const files::Outcome& outcome);
// The same for the error number (errno) that a system call gave.
std::string FileErrorText(int error);

// What an outcome of the file layer means for the user: its reason in
// Hungarian.
FileResult FileOutcomeResult(const files::Outcome& outcome);

// Reads the first 65,536 bytes of a file into image; a shorter file leaves
// the rest zero, a longer file's further bytes are not read. On failure the
// image is left all zero.
FileResult ReadRamImage(const std::string& path, RamImage& image);

// Reads a whole file into bytes. A file of more than limit bytes is not
// read: the result fails with tooLarge set. On failure bytes is left empty.
FileResult ReadWholeFile(const std::string& path, std::string& bytes, size_t limit);

// Writes the whole RAM over the first 65,536 bytes of the file, creating
// it when missing; an existing file is not shortened, so a longer file
// keeps its tail.
FileResult DumpRamInPlace(const std::string& path, const Ram& ram);

// How the memory window saves the whole memory as an image: as the whole
// new content of a file (Save as, WriteFileReplacing) or over the start of
// the file it was loaded from or last saved to (Save, DumpRamInPlace).
enum class ImageSave { Replacing, InPlace };
// Saves the machine's memory as an image; once it is written, memory
// counts as saved (Machine::RAMModified cleared).
FileResult SaveRamImage(const std::string& path, Machine& machine, ImageSave how);

// Writes bytes as the whole new content of the file (the target of a link),
// all or nothing, as files::Replace saves. A file that the user may not
// write is refused. On failure the old file (if any) is untouched and no
// new file is left behind.
FileResult WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes);
// The same for a text's bytes as they stand.
FileResult WriteFileReplacing(const std::string& path, std::string_view bytes);

// The bytes from start to stop inclusive, none when start is above stop.
std::vector<uint8_t> SegmentBytes(const Ram& ram, int32_t start, int32_t stop);

}  // namespace tessera
