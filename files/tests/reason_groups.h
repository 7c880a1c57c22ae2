#pragma once
// The failures that the file layer is known to give, grouped by what they
// tell the user, for the tests of each program's words for them: the
// failures of a group are worded alike, each group apart from the others,
// and none with its error's number, which only an error of no group shows
// (NoGroupFailure: no file call gives "no child processes").
//
//   ExpectEachKindWordedApart([](const Outcome& failure) { return failure_reason(failure); });
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>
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

// Expects words to word the failures of each group alike, without their
// errors' numbers, each group apart from the others, an error of no group
// by its number, and an outcome without a fault as "".
inline void ExpectEachKindWordedApart(const std::function<std::string(const Outcome&)>& words) {
    std::set<std::string> texts;
    for (const std::vector<Outcome>& group : ReasonGroups) {
        const std::string text = words(group.front());
        SCOPED_TRACE(text);
        EXPECT_FALSE(text.empty());
        for (const Outcome& failure : group) {
            EXPECT_EQ(words(failure), text) << failure.error;
            EXPECT_EQ(text.find(std::to_string(failure.error)), std::string::npos) << failure.error;
        }
        EXPECT_TRUE(texts.insert(text).second) << "told apart from the other kinds";
    }
    const std::string general = words(NoGroupFailure);
    EXPECT_NE(general.find(std::to_string(NoGroupFailure.error)), std::string::npos) << general;
    EXPECT_EQ(texts.count(general), 0u) << general;
    EXPECT_EQ(words({}), "");
}

}  // namespace tessera::files
