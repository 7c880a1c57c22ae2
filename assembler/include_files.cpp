// Include files from the real file system.
#include <cctype>
#include <filesystem>

#include "assembler/assembler.h"
#include "files/file_access.h"

namespace tessera {

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The cast to unsigned char matters: toupper is undefined for the negative values a signed
    // char can hold.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The file that path names under base: as written first, then each name
// along the path matched without regard to case.
std::optional<fs::path> Find(const fs::path& base, const fs::path& path) {
    // The calls that take ec report failures through it instead of throwing, so an unreadable path
    // counts as not found.
    std::error_code ec;
    const fs::path direct = base / path;
    if (fs::is_regular_file(direct, ec)) return direct;
    // From here the path is rebuilt name by name, at holding the part already resolved.
    fs::path at = path.is_absolute() ? path.root_path() : base;
    for (const auto& part : path.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            at /= part;
            continue;
        }
        // An exact name wins over one that differs in case, so a folder is listed only for a name
        // that does not exist as written.
        if (fs::exists(at / part, ec)) {
            at /= part;
            continue;
        }
        bool found = false;
        // An empty path cannot be listed, so it stands for the current folder. If several names
        // differ only in case, the first one listed is taken, and that order is unspecified.
        for (fs::directory_iterator it(at.empty() ? fs::path(".") : at, ec), end; !ec && it != end; it.increment(ec)) {
            if (SameIgnoringCase(it->path().filename().string(), name)) {
                at /= it->path().filename();
                found = true;
                break;
            }
        }
        if (!found) return std::nullopt;
    }
    // The last name may have matched a folder, which cannot be included.
    if (!fs::is_regular_file(at, ec)) return std::nullopt;
    return at;
}

}  // namespace

IncludeReader FileIncludeReader(std::string currentFolder) {
    return [currentFolder](const std::string& written, const std::string& includingFolder,
                           size_t limit) -> std::optional<IncludeFile> {
        std::string normal = written;
        for (auto& c : normal)
            if (c == '\\') c = '/';  // the source's own folder separator
        const fs::path path(normal);
        std::optional<fs::path> file;
        if (path.is_absolute()) {
            file = Find(fs::path(), path);
        } else {
            if (!includingFolder.empty()) file = Find(includingFolder, path);
            if (!file) file = Find(currentFolder.empty() ? fs::path(".") : fs::path(currentFolder), path);
        }
        if (!file) return std::nullopt;
        std::string text;
        const files::Outcome read = files::ReadWhole(file->string(), limit, text);
        // An oversized file still yields a result, with the last field true, so the caller can
        // tell it from a missing one.
        if (!read && read.fault != files::Fault::TooLarge) return std::nullopt;
        std::error_code ec;
        // Resolves links and ".." so that different spellings of one file give the same identity;
        // if that fails, the absolute path serves.
        fs::path identity = fs::weakly_canonical(*file, ec);
        if (ec) identity = fs::absolute(*file, ec);
        return IncludeFile{identity.string(), file->parent_path().string(), std::move(text), !read};
    };
}

}  // namespace tessera
