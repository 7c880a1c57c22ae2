#include "frame/ram_files.h"

#include <cerrno>

#include "files/file_access.h"
#include "machine/machine.h"

namespace tessera {

namespace {

// Why a file larger than its reader takes, or than the system lets a save
// make, is refused.
constexpr const char* TooLargeText = "A file túl nagy";

struct ErrorText {
    int error;
    const char* text;
};
constexpr ErrorText ErrorTexts[] = {
    {ENOENT, "A file vagy a könyvtár nem létezik"},
    {EACCES, "Nincs jogosultság a file eléréséhez"},
    {EPERM, "Nincs jogosultság a file eléréséhez"},
    {EISDIR, "Ez egy könyvtár, nem file"},
    {ENOSPC, "Megtelt a lemez"},
    {EDQUOT, "Megtelt a lemez"},
    {EROFS, "A lemez csak olvasható"},
    {EEXIST, "A file már létezik"},
    {ENOTDIR, "Az útvonal egyik tagja nem könyvtár"},
    {EMFILE, "Túl sok a megnyitott file"},
    {ENFILE, "Túl sok a megnyitott file"},
    {EIO, "Olvasási vagy írási hiba a lemezen"},
    {ELOOP, "Túl sok az egymásra mutató hivatkozás"},
    {ENAMETOOLONG, "Túl hosszú a file neve vagy az útvonala"},
    {EINVAL, "A file nem olvasható"},  // some files of /proc refuse a read
    {EFBIG, TooLargeText},             // a file size limit stops a save
};

// Why a device, a pipe or a socket is not read or replaced.
constexpr const char* NotAPlainFileText = "Ez nem közönséges file";

FileResult Failure(int error) { return {false, FileErrorText(error)}; }

}  // namespace

FileResult FileOutcomeResult(const files::Outcome& r) {
    switch (r.fault) {
    case files::Fault::None: return {};
    case files::Fault::System: return Failure(r.error);
    case files::Fault::NotPlainFile: return {false, NotAPlainFileText};
    case files::Fault::TooLarge: break;
    }
    FileResult tooLarge{false, TooLargeText};
    tooLarge.tooLarge = true;
    return tooLarge;
}

std::string FileErrorText(int error) {
    for (const ErrorText& e : ErrorTexts)
        if (e.error == error) return e.text;
    return "Hiba a file kezelése közben (hibakód: " + std::to_string(error) + ")";
}

FileResult ReadRamImage(const std::string& path, RamImage& image) {
    image.fill(0);
    size_t got = 0;
    const FileResult r = FileOutcomeResult(files::ReadStart(path, image, got));
    if (!r) image.fill(0);
    return r;
}

FileResult ReadWholeFile(const std::string& path, std::string& bytes, size_t limit) {
    bytes.clear();
    return FileOutcomeResult(files::ReadWhole(path, limit, bytes));
}

FileResult DumpRamInPlace(const std::string& path, const Ram& ram) {
    return FileOutcomeResult(files::WriteOver(path, ram.Bytes()));
}

FileResult SaveRamImage(const std::string& path, Machine& machine, ImageSave how) {
    const FileResult r =
        how == ImageSave::InPlace ? DumpRamInPlace(path, machine.RAM) : WriteFileReplacing(path, machine.RAM.Bytes());
    if (r) machine.RAMModified = false;
    return r;
}

FileResult WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
    return FileOutcomeResult(files::Replace(path, bytes));
}

FileResult WriteFileReplacing(const std::string& path, std::string_view bytes) {
    return FileOutcomeResult(files::Replace(path, bytes));
}

std::vector<uint8_t> SegmentBytes(const Ram& ram, int32_t start, int32_t stop) {
    std::vector<uint8_t> bytes;
    if (start > stop) return bytes;
    bytes.reserve(static_cast<size_t>(stop - start + 1));
    for (int32_t a = 0; a < Ram::Size; ++a)
        if (start <= a && a <= stop) bytes.push_back(static_cast<uint8_t>(ram.Read(a)));
    return bytes;
}

}  // namespace tessera
