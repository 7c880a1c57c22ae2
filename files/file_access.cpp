#include "files/file_access.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <new>
#include <random>
#include <utility>
#include <vector>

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
    // Holds fd instead, closing the one it held.
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Opens a plain file for reading without waiting: the open itself does not
// wait for a pipe's writer, and the descriptor stays non-blocking, so that
// a read that would wait fails at once instead.
Outcome OpenPlainFile(const std::string& path, int& fd, struct stat& st) {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A socket, or a device without a driver, cannot be opened at all.
    if (fd < 0) return errno == ENXIO ? NotPlain : System(errno);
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

// Reads from the descriptor's position to the end; size is what the file
// claims to hold, only a hint: the file may grow or shrink while it is
// read, and some plain-looking files give their size as 0. One byte more
// than expected tells the end apart from a file that grew. More than limit
// bytes is TooLarge; bytes is changed only on success.
Outcome ReadToEnd(int fd, size_t size, size_t limit, std::string& bytes) {
    std::string buffer(size + 1, '\0');
    size_t got = 0;
    for (;;) {
        if (Outcome r = ReadInto(fd, buffer.data(), buffer.size(), got); !r) return r;
        if (got < buffer.size()) break;
        if (got > limit) return {Fault::TooLarge, 0};
        buffer.resize(std::min(limit + 1, std::max(buffer.size() * 2, size_t{4096})));
    }
    buffer.resize(got);
    bytes = std::move(buffer);
    return {};
}

// Writes every byte, retrying short writes and interrupted calls: at the
// descriptor's position, or at offset when one is given.
Outcome WriteAll(int fd, const uint8_t* data, size_t size, off_t offset = -1) {
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return NotPlain;
            return System(errno);
        }
        data += n;
        size -= static_cast<size_t>(n);
        if (offset >= 0) offset += n;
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

// What a save writes: the folder that finally holds the file, held open so
// that everything else is done relative to it (a path near the system's
// limit leaves no room for a longer name beside it), the file's name in it,
// and whether a file is there (with its status when it is).
struct SaveTarget {
    Descriptor folder{-1};
    std::string name;
    bool exists = false;
    struct stat status {};
};

// Follows a symbolic link as the last component (a relative one from the
// link's folder), as often as the system itself would. A name that does
// not exist stands for itself.
Outcome FinalTarget(const std::string& path, SaveTarget& target) {
    // A path that the system would not open is not saved either: the file
    // could not be read back by its name.
    if (path.size() >= PATH_MAX) return System(ENAMETOOLONG);
    constexpr int MaxLinks = 40;
    std::string rest = path;
    int from = AT_FDCWD;  // what rest is relative to
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        const size_t slash = rest.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : rest.substr(0, slash);
        const int fd = ::openat(from, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return System(errno);
        target.folder.Reset(fd);
        target.name = rest.substr(slash == std::string::npos ? 0 : slash + 1);
        if (target.name.empty()) return System(EISDIR);
        struct stat st {};
        if (::fstatat(fd, target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return System(errno);
            target.exists = false;
            return {};
        }
        if (!S_ISLNK(st.st_mode)) {
            target.exists = true;
            target.status = st;
            return {};
        }
        std::string link(4096, '\0');
        const ssize_t n = ::readlinkat(fd, target.name.c_str(), link.data(), link.size());
        if (n < 0) return System(errno);
        if (static_cast<size_t>(n) == link.size()) return System(ENAMETOOLONG);
        link.resize(static_cast<size_t>(n));
        from = link.starts_with('/') ? AT_FDCWD : fd;
        rest = std::move(link);
    }
    return System(ELOOP);
}

// Whether a save refuses the file that is there before anything is
// written: only a plain file that the user may write is saved.
Outcome RefusedOld(const SaveTarget& target) {
    if (S_ISDIR(target.status.st_mode)) return System(EISDIR);
    if (!S_ISREG(target.status.st_mode)) return NotPlain;
    if (::faccessat(target.folder.get(), target.name.c_str(), W_OK, 0) != 0) return System(errno);
    return {};
}

// Whether this thread holds one of the powers (CAP_...) by which the
// administrator passes the system's checks on files.
bool HasPower(int power) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct powers[2]{};
    if (::syscall(SYS_capget, &header, powers) != 0) return false;
    return (powers[CAP_TO_INDEX(power)].effective & CAP_TO_MASK(power)) != 0;
}

// Whether the user may set a file's modification time to any time, not
// only to now: its owner, and the administrator.
bool MaySetTime(const struct stat& file) { return file.st_uid == ::geteuid() || HasPower(CAP_FOWNER); }

// Whether the user belongs to group, as the group of the process or one of
// its other groups.
bool InGroup(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// Whether a new file that the user makes in the folder could be given the
// old file's owner and group, by the system's rules: it is the user's, of
// the process's group or, in a folder that passes its group on (set-group
// bit), of the folder's; only the administrator gives a file to another
// user, and its owner gives it only to a group that the owner belongs to.
bool MayGiveOwner(const struct stat& old, const struct stat& folder) {
    if (HasPower(CAP_CHOWN)) return true;
    const gid_t made_group = (folder.st_mode & S_ISGID) != 0 ? folder.st_gid : ::getegid();
    return old.st_uid == ::geteuid() && (old.st_gid == made_group || InGroup(old.st_gid));
}

// Whether the folder lets the user put a new file in the old one's place:
// the user may make files in it, and a sticky folder (such as /tmp) lets
// only the owner of a file, or of the folder, replace it.
bool FolderTakesReplacement(int folder_fd, const struct stat& old, const struct stat& folder) {
    if (::faccessat(folder_fd, ".", W_OK | X_OK, 0) != 0) return false;
    return (folder.st_mode & S_ISVTX) == 0 || old.st_uid == ::geteuid() || folder.st_uid == ::geteuid() ||
           HasPower(CAP_FOWNER);
}

// A new, hidden file beside name in folder, under a name made from the
// file's own, shortened so that it fits the longest name the folder takes
// (never cutting a UTF-8 character in two); temp receives its name.
Outcome MakeTemporary(int folder, const std::string& name, std::string& temp, int& fd) {
    constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr size_t Random = 6;
    long longest = ::fpathconf(folder, _PC_NAME_MAX);
    if (longest <= 0) longest = 255;
    const size_t room = static_cast<size_t>(longest) > Random + 2 ? static_cast<size_t>(longest) - Random - 2 : 0;
    size_t keep = std::min(name.size(), room);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    std::random_device random;
    std::uniform_int_distribution<size_t> letter(0, Letters.size() - 1);
    for (int tries = 0; tries < 100; ++tries) {
        temp = "." + name.substr(0, keep) + ".";
        for (size_t i = 0; i < Random; ++i) temp += Letters[letter(random)];
        fd = ::openat(folder, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return {};
        if (errno != EEXIST) return System(errno);
    }
    return System(EEXIST);
}

// A file's extended attributes, the access-control list among them: each
// name with its value.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The path by which the system reaches the file that a descriptor names,
// for the attribute calls that take a path: so the attributes of a file
// held without being opened for reading (O_PATH) can be read.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Reads a list or a value by call (size 0 asks for its size), which may
// grow between the two calls; false when it cannot be read.
template <typename Call>
bool ReadAttributeBytes(const Call& call, std::string& bytes) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) return false;
        bytes.resize(static_cast<size_t>(size));
        const ssize_t n = size == 0 ? 0 : call(bytes.data(), bytes.size());
        if (n >= 0) {
            bytes.resize(static_cast<size_t>(n));
            return true;
        }
        if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
    }
}

// The names of the extended attributes of the file at path (none where
// the file system keeps none); false when they cannot be listed.
bool AttributeNames(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    std::string list;
    if (!ReadAttributeBytes([&](char* to, size_t size) { return ::listxattr(path.c_str(), to, size); }, list))
        return errno == ENOTSUP;
    for (size_t at = 0; at < list.size();) {
        const size_t end = list.find('\0', at);
        names.push_back(list.substr(at, end - at));
        at = end == std::string::npos ? list.size() : end + 1;
    }
    return true;
}

// Every extended attribute of the file at path; false when one of them
// cannot be read: a user attribute of a file that the user may not read
// does not show, even to its owner, while its access-control list does.
bool ReadAttributes(const std::string& path, Attributes& attributes) {
    attributes.clear();
    std::vector<std::string> names;
    if (!AttributeNames(path, names)) return false;
    for (std::string& name : names) {
        std::string value;
        const auto get = [&](char* to, size_t size) { return ::getxattr(path.c_str(), name.c_str(), to, size); };
        if (!ReadAttributeBytes(get, value)) return false;
        attributes.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

// The old file's extended attributes, read through a descriptor that only
// names the file (it opens nothing for reading), so that a file that the
// user may write but not read shows its access-control list; false when
// one cannot be read, or the name no longer holds the file found.
bool OldAttributes(const SaveTarget& target, Attributes& attributes) {
    const int fd = ::openat(target.folder.get(), target.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const Descriptor file(fd);
    struct stat same {};
    if (::fstat(fd, &same) != 0 || same.st_dev != target.status.st_dev || same.st_ino != target.status.st_ino)
        return false;
    return ReadAttributes(DescriptorPath(fd), attributes);
}

// Gives the new file the old one's extended attributes, and only those;
// false when one of them cannot be given or taken away (only the
// administrator may set some).
bool GiveAttributes(const Attributes& old, int to) {
    Attributes made;
    if (!ReadAttributes(DescriptorPath(to), made)) return false;
    for (const auto& [name, value] : made) {
        const bool kept = std::any_of(old.begin(), old.end(), [&](const auto& a) { return a.first == name; });
        if (!kept && ::fremovexattr(to, name.c_str()) != 0) return false;
    }
    for (const auto& attribute : old) {
        const auto& [name, value] = attribute;
        if (std::find(made.begin(), made.end(), attribute) == made.end() &&
            ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

// Gives the new file to the old one's owner and group; false where the
// user may not after all.
bool GiveOwner(const struct stat& old, int to) {
    struct stat made {};
    if (::fstat(to, &made) != 0) return false;
    return (made.st_uid == old.st_uid && made.st_gid == old.st_gid) || ::fchown(to, old.st_uid, old.st_gid) == 0;
}

// Gives the new file the old one's extended attributes and mode; false
// when the new file did not get them all, with its owner and group.
bool KeepAttributes(const Attributes& attributes, const struct stat& old, int to) {
    if (!GiveAttributes(attributes, to)) return false;
    struct stat made {};
    if (::fchmod(to, old.st_mode & 07777) != 0 || ::fstat(to, &made) != 0) return false;
    return made.st_uid == old.st_uid && made.st_gid == old.st_gid && (made.st_mode & 07777) == (old.st_mode & 07777);
}

// How a save goes about a file that is there.
enum class Way {
    Replace,    // a new file beside it takes its place
    WriteOver,  // it takes the new bytes in place
};

// Chooses how a save goes about the plain file that is there, before any
// file is made: it is replaced where the folder lets a new file take its
// place and the new file can have its owner and group and every one of its
// attributes, which are read here for it; otherwise it is written over.
Way ChooseWay(const SaveTarget& target, Attributes& attributes) {
    struct stat folder {};
    if (::fstat(target.folder.get(), &folder) != 0) return Way::WriteOver;
    if (!FolderTakesReplacement(target.folder.get(), target.status, folder) || !MayGiveOwner(target.status, folder) ||
        !OldAttributes(target, attributes))
        return Way::WriteOver;
    return Way::Replace;
}

// Whether a file of size bytes would pass the process's file size limit.
bool PastSizeLimit(uintmax_t size) {
    struct rlimit limit {};
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur;
}

// Where a write over leaves the end of a file that was longer than the new
// bytes: cut after them (a save makes them the whole file), or kept where
// it was, with the old bytes past the new ones.
enum class OldTail { Cut, Kept };

// Why a file that the user may write is not written over, before anything
// changes: one that the user may not read, whose old bytes could not be
// written back, and, where the save makes the new bytes the whole file, one
// larger than the file size limit (shorter bytes would cut it, and its tail
// could not be written back past the limit; longer ones would pass it).
Outcome RefusedToWriteOver(const SaveTarget& target, OldTail tail) {
    if (::faccessat(target.folder.get(), target.name.c_str(), R_OK, 0) != 0)
        return errno == EACCES ? Outcome{Fault::WriteOnly, 0} : System(errno);
    if (tail == OldTail::Cut && PastSizeLimit(static_cast<uintmax_t>(target.status.st_size))) return System(EFBIG);
    return {};
}

// How a save goes about the file that is there, or why it is refused:
// every check that the save makes before it writes anything.
Outcome PlanSave(const SaveTarget& target, Way& way, Attributes& attributes) {
    if (Outcome r = RefusedOld(target); !r) return r;
    way = ChooseWay(target, attributes);
    return way == Way::WriteOver ? RefusedToWriteOver(target, OldTail::Cut) : Outcome{};
}

// How a replacement ended: its outcome, and whether it gave way to a write
// over because the new file could not take the old one's place whole.
struct Replacement {
    Outcome outcome;
    bool write_over = false;
};

// Writes bytes into a new file beside the old one, which takes the name
// once it is whole. old holds the old file's attributes, which the new
// file must keep with the old owner, group and mode; none where there is
// no old file.
Replacement ReplaceBeside(const SaveTarget& target, const Attributes* old, std::span<const uint8_t> bytes) {
    const int folder = target.folder.get();
    std::string temp;
    int fd = -1;
    if (Outcome r = MakeTemporary(folder, target.name, temp, fd); !r) return {r, old != nullptr};
    Descriptor file(fd);
    const auto discard = [&](Replacement r) {
        ::unlinkat(folder, temp.c_str(), 0);
        return r;
    };
    constexpr Replacement WriteOverInstead{{}, true};
    if (old && !GiveOwner(target.status, fd)) return discard(WriteOverInstead);
    Outcome r = WriteAll(fd, bytes.data(), bytes.size());
    if (!r) return discard({r});
    // The mode and the attributes after the bytes: a write takes away the
    // set-user and set-group bits and the file's capabilities.
    if (old && !KeepAttributes(*old, target.status, fd)) return discard(WriteOverInstead);
    if (!old && ::fchmod(fd, DefaultFileMode()) != 0) r = System(errno);
    if (r && ::fsync(fd) != 0) r = System(errno);
    if (file.Close() != 0 && r) r = System(errno);
    if (!r) return discard({r});
    if (::renameat(folder, temp.c_str(), folder, target.name.c_str()) != 0) {
        // A file mounted in its place cannot be replaced, nor, where the
        // folder changed since the save looked, another user's file in a
        // sticky folder.
        const int error = errno;
        return discard({System(error), old && (error == EPERM || error == EACCES || error == EBUSY)});
    }
    return {};
}

// Puts the old bytes back into a file whose write over failed (old holds
// those that the write may have changed, from the start; none where it
// changed no byte), ends it at its old size, and then gives back its old
// modification time, so that tools that go by the time (builds, backups) do
// not take it for changed. Only the file's owner and the administrator may
// set a time: another user's file keeps the time of the write back. A file
// whose old bytes could not all be put back did change, and keeps the time
// of the failed write.
void WriteBack(int fd, std::string_view old, size_t old_size, const struct timespec& modified) {
    if (!WriteAll(fd, reinterpret_cast<const uint8_t*>(old.data()), old.size(), 0)) return;
    // Only a file whose size changed is ended again: the system takes any
    // change of size for a change of the file's time, even one to the size
    // that it has.
    struct stat now {};
    if (::fstat(fd, &now) != 0 ||
        (static_cast<size_t>(now.st_size) != old_size && ::ftruncate(fd, static_cast<off_t>(old_size)) != 0))
        return;
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    ::futimens(fd, times);
    ::fsync(fd);
}

// Whether the disk that holds the file reports less free room than the
// first size bytes of the file would need beyond what it holds (old_size
// bytes): the blocks past its end, and those in its holes (as the file
// system shows them; a block that a hole only shares is taken as held).
// False where the disk does not tell.
bool TooLittleRoom(int fd, size_t old_size, size_t size) {
    struct statvfs disk {};
    if (::fstatvfs(fd, &disk) != 0) return false;
    const uintmax_t block = disk.f_frsize != 0 ? disk.f_frsize : disk.f_bsize;
    if (block == 0) return false;
    const auto blocks_up = [&](uintmax_t bytes) { return (bytes + block - 1) / block; };
    const uintmax_t taken = blocks_up(size), held = blocks_up(old_size);
    uintmax_t missing = taken > held ? taken - held : 0;
    const off_t inside = static_cast<off_t>(std::min(old_size, size));
    for (off_t at = 0; at < inside;) {
        const off_t hole = ::lseek(fd, at, SEEK_HOLE);
        if (hole < 0 || hole >= inside) break;
        // No data after the hole (ENXIO): it runs to the end, the file's
        // last block with it.
        const off_t data = ::lseek(fd, hole, SEEK_DATA);
        const uintmax_t first = blocks_up(static_cast<uintmax_t>(hole));
        const uintmax_t last = std::min(data < 0 ? held : static_cast<uintmax_t>(data) / block, taken);
        if (last > first) missing += last - first;
        if (data < 0) break;
        at = data;
    }
    return missing > static_cast<uintmax_t>(disk.f_bavail);
}

// Reserves room on the disk for the first size bytes of the file, which
// holds old_size bytes, before any old byte changes; on failure nothing of
// the file changed but, where the user may not set its time back, maybe
// that time. A file system that cannot reserve room has it written instead,
// and may lengthen the file in part; some take even a failed reservation
// for a change of the file's time. So a file whose time the user may not
// set back is first checked against the free room that its disk reports,
// and refused without being touched where the bytes would not fit.
Outcome ReserveRoom(int fd, const struct stat& file, size_t old_size, size_t size) {
    if (size == 0) return {};
    if (!MaySetTime(file) && TooLittleRoom(fd, old_size, size)) return System(ENOSPC);
    const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    if (error == 0) return {};
    WriteBack(fd, {}, old_size, file.st_mtim);
    return System(error);
}

// Opens the plain file to write over it; a file that the user may write but
// not read is WriteOnly.
Outcome OpenToWriteOver(const SaveTarget& target, int& fd) {
    fd = ::openat(target.folder.get(), target.name.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return {};
    const int error = errno;
    if (error == EACCES && ::faccessat(target.folder.get(), target.name.c_str(), W_OK, 0) == 0)
        return {Fault::WriteOnly, 0};
    return System(error);
}

// Writes bytes over the start of the plain file in place, which stays
// itself in every other way. The old bytes that the write may change are
// read first, and room is reserved for every new byte before any old byte
// changes (ReserveRoom): past the file's end, and in its holes (a sparse
// file, such as a RAM image of which only some pages were ever written,
// reads zeros where it holds no room), so that a full disk refuses the
// write at once and leaves the file's bytes untouched. On any later failure
// the old bytes are written back, the file ends where it ended, and it gets
// back its old time where the user may set it. Once the new bytes are
// flushed to the disk, the write is done.
Outcome WriteInPlace(const SaveTarget& target, std::span<const uint8_t> bytes, OldTail tail) {
    int fd = -1;
    if (Outcome r = OpenToWriteOver(target, fd); !r) return r;
    const Descriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return System(errno);
    if (!S_ISREG(st.st_mode)) return NotPlain;
    // The old bytes that the write may change: all of them where the file
    // is cut, only those under the new bytes where its tail is kept.
    std::string old;
    size_t old_size = static_cast<size_t>(st.st_size);
    try {
        if (tail == OldTail::Cut) {
            if (Outcome r = ReadToEnd(fd, old_size, old.max_size() - 1, old); !r) return r;
            old_size = old.size();
        } else {
            old.resize(std::min(old_size, bytes.size()));
            size_t got = 0;
            if (Outcome r = ReadInto(fd, old.data(), old.size(), got); !r) return r;
            // A file that was shortened meanwhile ends after what was read.
            if (got < old.size()) old_size = got;
            old.resize(got);
        }
    } catch (const std::bad_alloc&) {
        return System(ENOMEM);
    }
    if (Outcome r = ReserveRoom(fd, st, old_size, bytes.size()); !r) return r;
    const size_t common = std::min(old_size, bytes.size());
    Outcome r = WriteAll(fd, bytes.data() + common, bytes.size() - common, static_cast<off_t>(common));
    if (r) r = WriteAll(fd, bytes.data(), common, 0);
    if (r && tail == OldTail::Cut && bytes.size() < old_size && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        r = System(errno);
    if (r && ::fsync(fd) != 0) r = System(errno);
    if (!r) WriteBack(fd, old, old_size, st.st_mtim);
    // A close that fails after the flush (a network file system may report
    // so) changes nothing that is on the disk: the file holds the new
    // bytes, and the write is told as done.
    return r;
}

// Writes bytes to a device as it is (a full one reports so): nothing of it
// can be read back or kept. A pipe or a socket is refused, and one that
// nobody reads cannot even be opened without waiting.
Outcome WriteDevice(const SaveTarget& target, std::span<const uint8_t> bytes) {
    const int fd =
        ::openat(target.folder.get(), target.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENXIO ? NotPlain : System(errno);
    Descriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return System(errno);
    if (!S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode)) return NotPlain;
    if (Outcome r = WriteAll(fd, bytes.data(), bytes.size()); !r) return r;
    if (file.Close() != 0) return System(errno);
    return {};
}

// Which kind of reason each error that the layer's calls are known to give
// is.
struct ErrorReason {
    int error;
    Reason reason;
};
constexpr ErrorReason ErrorReasons[] = {
    {EACCES, Reason::NoPermission},
    {EPERM, Reason::NoPermission},
    {ENOENT, Reason::Missing},
    {EISDIR, Reason::Folder},
    {ENOTDIR, Reason::NotFolder},
    {EFBIG, Reason::TooLarge},
    {ENOSPC, Reason::DiskFull},
    {EDQUOT, Reason::DiskFull},
    {EROFS, Reason::ReadOnlyDisk},
    {EIO, Reason::DiskError},
    {ENAMETOOLONG, Reason::NameTooLong},
    {ELOOP, Reason::LinkLoop},
    {EMFILE, Reason::TooManyOpen},
    {ENFILE, Reason::TooManyOpen},
    {EEXIST, Reason::Exists},
    {EINVAL, Reason::Refused},
};

}  // namespace

void KeepRunningPastSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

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
    return ReadToEnd(file.get(), static_cast<size_t>(st.st_size), limit, bytes);
}

Outcome WriteOver(const std::string& path, std::span<const uint8_t> bytes) {
    SaveTarget target;
    if (Outcome r = FinalTarget(path, target); !r) return r;
    if (target.exists && !S_ISREG(target.status.st_mode)) return WriteDevice(target, bytes);
    // Bytes past the process's file size limit could never be written.
    if (PastSizeLimit(bytes.size())) return System(EFBIG);
    // A new file is made as a save makes one: whole, or not at all.
    if (!target.exists) return ReplaceBeside(target, nullptr, bytes).outcome;
    return WriteInPlace(target, bytes, OldTail::Kept);
}

Outcome Replace(const std::string& path, std::span<const uint8_t> bytes) {
    // Bytes past the process's file size limit could never be written.
    if (PastSizeLimit(bytes.size())) return System(EFBIG);
    SaveTarget target;
    if (Outcome r = FinalTarget(path, target); !r) return r;
    if (!target.exists) return ReplaceBeside(target, nullptr, bytes).outcome;
    Way way = Way::WriteOver;
    Attributes attributes;
    if (Outcome r = PlanSave(target, way, attributes); !r) return r;
    if (way == Way::Replace) {
        const Replacement r = ReplaceBeside(target, &attributes, bytes);
        if (!r.write_over) return r.outcome;
        if (Outcome refused = RefusedToWriteOver(target, OldTail::Cut); !refused) return refused;
    }
    return WriteInPlace(target, bytes, OldTail::Cut);
}

Outcome Replace(const std::string& path, std::string_view bytes) {
    return Replace(path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

SaveCheck CheckReplace(const std::string& path) {
    SaveTarget target;
    SaveCheck check;
    if (check.refusal = FinalTarget(path, target); !check.refusal) return check;
    check.exists = target.exists;
    if (target.exists) {
        Way way = Way::WriteOver;
        Attributes attributes;
        check.refusal = PlanSave(target, way, attributes);
    } else if (::faccessat(target.folder.get(), ".", W_OK | X_OK, 0) != 0) {
        // The new file is made in its folder.
        check.refusal = System(errno);
    }
    return check;
}

Reason ReasonOf(const Outcome& outcome) {
    switch (outcome.fault) {
    case Fault::None: return Reason::None;
    case Fault::NotPlainFile: return Reason::NotPlainFile;
    case Fault::TooLarge: return Reason::TooLarge;
    case Fault::WriteOnly: return Reason::WriteOnly;
    case Fault::System: break;
    }
    for (const ErrorReason& e : ErrorReasons)
        if (e.error == outcome.error) return e.reason;
    return Reason::Other;
}

}  // namespace tessera::files
