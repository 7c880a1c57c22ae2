#include "frame/ram_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>

namespace tessera {

namespace {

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
};

// Why a device, a pipe or a socket is not read as an image.
constexpr const char* NotAPlainFileText = "Ez nem közönséges file";

FileResult Failure(int error) { return {false, FileErrorText(error)}; }
FileResult Failure(const char* reason) { return {false, reason}; }

// Writes every byte, retrying short writes and interrupted calls.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The mode a file created here would get: the current umask applied to
// read and write for everyone.
mode_t DefaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string FileErrorText(int error) {
    for (const ErrorText& e : ErrorTexts)
        if (e.error == error) return e.text;
    return "Hiba a file kezelése közben (hibakód: " + std::to_string(error) + ")";
}

namespace {

// Reads up to size bytes from the start of a plain file into data; got
// receives how many were read.
FileResult ReadFileStart(const std::string& path, uint8_t* data, size_t size, size_t& got) {
    got = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure(errno);
    // Only a plain file: a pipe or a device could block or never end.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Failure(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? Failure(EISDIR) : Failure(NotAPlainFileText);
    }
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            got = 0;
            return Failure(error);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return {};
}

}  // namespace

FileResult ReadRamImage(const std::string& path, RamImage& image) {
    image.fill(0);
    size_t got = 0;
    const FileResult r = ReadFileStart(path, image.data(), image.size(), got);
    if (!r) image.fill(0);
    return r;
}

FileResult ReadWholeFile(const std::string& path, std::string& bytes, size_t limit) {
    bytes.clear();
    // The file's size is only a hint: it may grow or shrink while it is read.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    const size_t first = (error ? size_t{64} * 1024 : static_cast<size_t>(std::min<uintmax_t>(size, limit))) + 1;
    std::string buffer(first, '\0');
    size_t got = 0;
    FileResult r = ReadFileStart(path, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size(), got);
    if (!r) return r;
    if (got == first && first <= limit) {
        // Larger than the hint: read again, up to one byte over the limit.
        buffer.assign(limit + 1, '\0');
        r = ReadFileStart(path, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size(), got);
        if (!r) return r;
    }
    buffer.resize(got);
    bytes = std::move(buffer);
    return {};
}

FileResult DumpRamInPlace(const std::string& path, const Ram& ram) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Failure(errno);
    const bool written = WriteAll(fd, ram.Bytes().data(), ram.Bytes().size());
    const int writeError = errno;
    if (::close(fd) != 0 && written) return Failure(errno);
    if (!written) return Failure(writeError);
    return {};
}

FileResult WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    if (target.filename().empty()) return Failure(EISDIR);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    std::string temp = (folder / std::string(".").append(target.filename().string()).append(".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Failure(errno);

    // The new file gets the old file's permissions, or a new file's.
    struct stat old {};
    const mode_t mode = (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ? (old.st_mode & 07777)
                                                                                  : DefaultFileMode();
    int error = 0;
    if (::fchmod(fd, mode) != 0) error = errno;
    if (!error && !WriteAll(fd, bytes.data(), bytes.size())) error = errno;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        return Failure(error);
    }
    return {};
}

FileResult WriteFileReplacing(const std::string& path, std::string_view bytes) {
    return WriteFileReplacing(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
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
