#include "editor/source_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

load_status load_source(const std::string& path, std::string& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return load_status::unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return load_status::unreadable;
    std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return load_status::unreadable;
    if (read.find('\0') != std::string::npos) return load_status::holds_nul;
    bytes = std::move(read);
    return load_status::loaded;
}

bool store_source(const std::string& path, std::string_view bytes) {
    // The new file goes into the same folder, so that the rename that puts it
    // in place never crosses file systems.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    std::FILE* out = fdopen(fd, "wb");
    if (!out) {
        close(fd);
        std::remove(temporary.c_str());
        return false;
    }
    bool whole = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    whole = std::fflush(out) == 0 && whole;
    whole = fsync(fileno(out)) == 0 && whole;
    whole = std::fclose(out) == 0 && whole;
    // The replacement keeps the old file's permissions; a new file gets the
    // usual ones for the user's umask.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (whole && !ec && std::filesystem::exists(status))
        std::filesystem::permissions(temporary, status.permissions(), ec);
    else if (whole) {
        const mode_t mask = umask(0);
        umask(mask);
        std::filesystem::permissions(temporary, static_cast<std::filesystem::perms>(0666 & ~mask), ec);
    }
    if (whole && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    std::remove(temporary.c_str());
    return false;
}
