#include "files/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tessera::files {

namespace {

Outcome System(int error) { return {Fault::System, error}; }
constexpr Outcome NotPlain{Fault::NotPlainFile, 0};

// Closes the descriptor it holds when it goes; Close reports the close's
// own failure (a write that the disk refused at the end).
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int Close() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

// Opens a plain file for reading without waiting: the open itself does not
// wait for a pipe's writer, and the descriptor stays non-blocking, so that
// a read that would wait fails at once instead.
Outcome OpenPlainFile(const std::string& path, int& fd, struct stat& st) {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return System(errno);
    Outcome r;
    if (::fstat(fd, &st) != 0)
        r = System(errno);
    else if (S_ISDIR(st.st_mode))
        r = System(EISDIR);
    else if (!S_ISREG(st.st_mode))
        r = NotPlain;
    if (!r) {
        ::close(fd);
        fd = -1;
    }
    return r;
}

// Reads into data until size bytes or the end; got is added to.
Outcome ReadInto(int fd, char* data, size_t size, size_t& got) {
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A plain-looking file whose content another party has yet to give.
            if (errno == EAGAIN || errno == EWOULDBLOCK) return NotPlain;
            return System(errno);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return {};
}

// Writes every byte, retrying short writes and interrupted calls.
Outcome WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return NotPlain;
            return System(errno);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return {};
}

// The mode a file created here would get: the current umask applied to
// read and write for everyone.
mode_t DefaultFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// What a save replaces: the path that the name finally stands for, and
// whether a file is there (with its status when it is).
struct SaveTarget {
    std::string path;
    bool exists = false;
    struct stat status {};
};

// Follows a symbolic link as the last component (a relative one from the
// link's folder), as often as the system itself would. A name that does
// not exist stands for itself.
Outcome FinalTarget(std::string path, SaveTarget& target) {
    constexpr int MaxLinks = 40;
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return System(errno);
            target = {std::move(path), false, {}};
            return {};
        }
        if (!S_ISLNK(st.st_mode)) {
            target = {std::move(path), true, st};
            return {};
        }
        std::string link(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0) return System(errno);
        if (static_cast<size_t>(n) == link.size()) return System(ENAMETOOLONG);
        link.resize(static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        path = (link.starts_with('/') || slash == std::string::npos) ? link : path.substr(0, slash + 1) + link;
    }
    return System(ELOOP);
}

// The pattern of the new file beside name in folder: a hidden name made
// from the file's own, shortened so that it fits the longest name the
// folder takes (never cutting a UTF-8 character in two).
std::string TemporaryPattern(const std::string& folder, const std::string& name) {
    constexpr std::string_view Suffix = ".XXXXXX";
    long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = 255;
    const size_t room =
        static_cast<size_t>(longest) > Suffix.size() + 1 ? static_cast<size_t>(longest) - Suffix.size() - 1 : 0;
    size_t keep = std::min(name.size(), room);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    std::string pattern = folder == "/" ? "/" : folder + "/";
    pattern += '.';
    pattern.append(name, 0, keep);
    pattern += Suffix;
    return pattern;
}

}  // namespace

Outcome ReadStart(const std::string& path, std::span<uint8_t> into, size_t& got) {
    got = 0;
    int fd = -1;
    struct stat st {};
    if (Outcome r = OpenPlainFile(path, fd, st); !r) return r;
    Descriptor file(fd);
    const Outcome r = ReadInto(file.get(), reinterpret_cast<char*>(into.data()), into.size(), got);
    if (!r) got = 0;
    return r;
}

Outcome ReadWhole(const std::string& path, size_t limit, std::string& bytes) {
    int fd = -1;
    struct stat st {};
    if (Outcome r = OpenPlainFile(path, fd, st); !r) return r;
    Descriptor file(fd);
    if (static_cast<uintmax_t>(st.st_size) > limit) return {Fault::TooLarge, 0};
    // The size is only a hint: the file may grow or shrink while it is read,
    // and some plain-looking files give their size as 0. One byte more than
    // expected tells the end apart from a file that grew.
    std::string buffer(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t got = 0;
    for (;;) {
        if (Outcome r = ReadInto(file.get(), buffer.data(), buffer.size(), got); !r) return r;
        if (got < buffer.size()) break;
        if (got > limit) return {Fault::TooLarge, 0};
        buffer.resize(std::min(limit + 1, std::max(buffer.size() * 2, size_t{4096})));
    }
    buffer.resize(got);
    bytes = std::move(buffer);
    return {};
}

Outcome WriteOver(const std::string& path, std::span<const uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    // A pipe that nobody reads cannot even be opened without waiting.
    if (fd < 0) return errno == ENXIO ? NotPlain : System(errno);
    Descriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return System(errno);
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return NotPlain;
    if (Outcome r = WriteAll(fd, bytes.data(), bytes.size()); !r) return r;
    if (file.Close() != 0) return System(errno);
    return {};
}

Outcome Replace(const std::string& path, std::span<const uint8_t> bytes) {
    SaveTarget target;
    if (Outcome r = FinalTarget(path, target); !r) return r;
    const size_t slash = target.path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.path.substr(0, slash));
    const std::string name = target.path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.empty()) return System(EISDIR);

    // Only a plain file that the user may write is replaced; the new file
    // gets its permissions (and its owner and group, where the user may
    // give them), or a new file's.
    const bool exists = target.exists;
    const struct stat& old = target.status;
    if (exists) {
        if (S_ISDIR(old.st_mode)) return System(EISDIR);
        if (!S_ISREG(old.st_mode)) return NotPlain;
        if (::access(target.path.c_str(), W_OK) != 0) return System(errno);
    }

    std::string temp = TemporaryPattern(folder, name);
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return System(errno);
    Descriptor file(fd);
    Outcome r;
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Giving the file away needs a right that the user may not have;
        // without it the new file is the user's own, as any new file is.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    }
    if (::fchmod(fd, exists ? (old.st_mode & 07777) : DefaultFileMode()) != 0) r = System(errno);
    if (r) r = WriteAll(fd, bytes.data(), bytes.size());
    if (r && ::fsync(fd) != 0) r = System(errno);
    if (file.Close() != 0 && r) r = System(errno);
    if (r && ::rename(temp.c_str(), target.path.c_str()) != 0) r = System(errno);
    if (!r) ::unlink(temp.c_str());
    return r;
}

Outcome Replace(const std::string& path, std::string_view bytes) {
    return Replace(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace tessera::files
