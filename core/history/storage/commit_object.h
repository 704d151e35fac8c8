// What the walk reads of a commit object: its tree, its parents and its
// committer's time, taken from the raw content as the object store gives it.
//
// | commit | "tree " HEX "\n", ("parent " HEX "\n")*, other header lines,   |
// |        | among them "committer " NAME " <" EMAIL "> " TIME " " ZONE    |
// |        | then an empty line and the message, which is not read          |
#pragma once

#include <git2.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillmere {

struct CommitFields {
    git_oid tree{};
    std::vector<git_oid> parents;
    std::int64_t time = 0;  // the committer's, in seconds since 1970
};

// Throws HistoryFailure when the commit has no tree or a malformed id. A
// committer time that is no number counts as 0, as libgit2 and git take it.
CommitFields commit_fields(std::string_view commit);

}  // namespace quillmere
