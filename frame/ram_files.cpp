/*
 * Moves RAM images, segments and whole files between memory and the file layer, and turns that
 * layer's outcomes into results with Hungarian words. The reading and writing functions pass their
 * outcome to FileOutcomeResult, which takes the words from FileFailureReason and its table.
 * SaveRamImage builds on the two ways of writing and also keeps the machine's modified flag.
 */
#include "frame/ram_files.h"

#include "files/file_access.h"
#include "machine/machine.h"

namespace tessera {

namespace {

// The words of each kind of reason why a file command failed.
constexpr files::ReasonText ReasonTexts[] = {
    {files::Reason::NoPermission, "Nincs jogosultság a file eléréséhez"},
    {files::Reason::WriteOnly, "A file csak írható, ezért a régi tartalma nem őrizhető meg"},
    {files::Reason::Missing, "A file vagy a könyvtár nem létezik"},
    {files::Reason::Folder, "Ez egy könyvtár, nem file"},
    {files::Reason::NotFolder, "Az útvonal egyik tagja nem könyvtár"},
    {files::Reason::NotPlainFile, "Ez nem közönséges file"},
    {files::Reason::TooLarge, "A file túl nagy"},
    {files::Reason::DiskFull, "Megtelt a lemez"},
    {files::Reason::ReadOnlyDisk, "A lemez csak olvasható"},
    {files::Reason::DiskError, "Olvasási vagy írási hiba a lemezen"},
    {files::Reason::NameTooLong, "Túl hosszú a file neve vagy az útvonala"},
    {files::Reason::LinkLoop, "Túl sok az egymásra mutató hivatkozás"},
    {files::Reason::TooManyOpen, "Túl sok a megnyitott file"},
    {files::Reason::Exists, "A file már létezik"},
    {files::Reason::Refused, "A file rendszer nem fogadja el a kérést"},
};
static_assert(files::WordsEveryReasonOnce(ReasonTexts));

}  // namespace

std::string FileFailureReason(const files::Outcome& outcome) {
    const files::Reason kind = files::ReasonOf(outcome);
    // Other has no row in the table, so it must be handled before the lookup.
    if (kind == files::Reason::Other)
        return "Hiba a file kezelése közben (hibakód: " + std::to_string(outcome.error) + ")";
    return files::WordsFor(ReasonTexts, kind);
}

std::string FileErrorText(int error) { return FileFailureReason({files::Fault::System, error}); }

FileResult FileOutcomeResult(const files::Outcome& r) {
    FileResult result;
    result.ok = static_cast<bool>(r);
    result.reason = FileFailureReason(r);
    result.tooLarge = r.fault == files::Fault::TooLarge;
    return result;
}

FileResult ReadRamImage(const std::string& path, RamImage& image) {
    // Zeroed first, so the part that a shorter file does not reach stays 0.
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
    // Cleared only on success: after a failed save the memory still counts as modified.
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
    // Besides giving the empty result, this keeps the size below from going negative and becoming
    // a huge size_t.
    if (start > stop) return bytes;
    bytes.reserve(static_cast<size_t>(stop - start + 1));
    // Walks the addresses of the RAM rather than of the range, so a range that reaches outside
    // memory reads nothing there: 0xFFFE to 0x10005 gives two bytes.
    for (int32_t a = 0; a < Ram::Size; ++a)
        if (start <= a && a <= stop) bytes.push_back(static_cast<uint8_t>(ram.Read(a)));
    return bytes;
}

}  // namespace tessera
