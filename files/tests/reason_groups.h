#pragma once
// The failures that the file layer is known to give, grouped by what they
// tell the user, for the tests of each program's words for them: the
// failures of a group are worded alike, each group apart from the others,
// and none with its error's number, which only an error of no group shows
// (NoGroupFailure: no file call gives "no child processes").
//
//   for (const auto& group : ReasonGroups) { ... Words(group.front()) ... }
#include <cerrno>
#include <vector>

#include "files/file_access.h"

namespace tessera::files {

inline const std::vector<std::vector<Outcome>> ReasonGroups = {
    {{Fault::System, EACCES}, {Fault::System, EPERM}},
    {{Fault::WriteOnly, 0}},
    {{Fault::System, ENOENT}},
    {{Fault::System, EISDIR}},
    {{Fault::System, ENOTDIR}},
    {{Fault::NotPlainFile, 0}},
    {{Fault::TooLarge, 0}, {Fault::System, EFBIG}},
    {{Fault::System, ENOSPC}, {Fault::System, EDQUOT}},
    {{Fault::System, EROFS}},
    {{Fault::System, EIO}},
    {{Fault::System, ENAMETOOLONG}},
    {{Fault::System, ELOOP}},
    {{Fault::System, EMFILE}, {Fault::System, ENFILE}},
    {{Fault::System, EEXIST}},
    {{Fault::System, EINVAL}},
};

inline constexpr Outcome NoGroupFailure{Fault::System, ECHILD};

}  // namespace tessera::files
