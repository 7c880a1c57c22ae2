#pragma once
// Reading and writing the editor program's source files, byte for byte.
//
// A file is read whole into a string of bytes (the edit control shows each
// byte as its Latin-1 character) and written back exactly as given, so an
// unchanged text saves to the same bytes, line ends (LF, CR LF) included.
// A file holding a NUL byte is refused rather than cut at it, and so is a
// file larger than max_source_bytes, before any of it is read. Nothing
// waits for another process: a pipe or a device is not read.
//
// A save is all or nothing, as the file layer saves (files/file_access.h):
// a failure leaves the user's file as it was. It writes the file that a
// symbolic link points to, and refuses a file that the user may not write.
// A failed save, or print to a file, is told with its reason in English.
//
//   std::string bytes;
//   if (load_source(path, bytes) != load_status::loaded) warn(...);
//   if (const auto saved = store_source(path, bytes); !saved) warn(..., failure_reason(saved));
#include <cstddef>
#include <string>
#include <string_view>

#include "files/file_access.h"

// The largest file that Open takes: far more than the edit control's own
// limit for typing, yet shown without a noticeable pause.
constexpr std::size_t max_source_bytes = std::size_t{1024} * 1024;

enum class load_status {
    loaded,
    unreadable,  // missing, not a regular file, or a read error
    holds_nul,   // the text would end at the NUL byte
    too_large,   // more than max_source_bytes
};

// Reads the whole file at path into bytes; bytes is changed only when the
// result is loaded.
load_status load_source(const std::string& path, std::string& bytes);

// Writes bytes to path, replacing the file there only when the new one is
// whole. On failure nothing was replaced, and the outcome tells why.
tessera::files::Outcome store_source(const std::string& path, std::string_view bytes);

// Why a file could not be written, as the program tells it under its
// message ("The disk is full"); "" for an outcome without a fault.
std::string failure_reason(const tessera::files::Outcome& outcome);
