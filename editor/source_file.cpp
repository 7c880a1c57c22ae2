#include "editor/source_file.h"

#include "files/file_access.h"

namespace files = tessera::files;

load_status load_source(const std::string& path, std::string& bytes) {
    std::string read;
    const files::Outcome r = files::ReadWhole(path, max_source_bytes, read);
    if (r.fault == files::Fault::TooLarge) return load_status::too_large;
    if (!r) return load_status::unreadable;
    if (read.find('\0') != std::string::npos) return load_status::holds_nul;
    bytes = std::move(read);
    return load_status::loaded;
}

bool store_source(const std::string& path, std::string_view bytes) {
    return static_cast<bool>(files::Replace(path, bytes));
}
