// The commit that last changed each of a set of files, as git's default
// history simplification sees it: what git log -1 -- PATH shows from HEAD.
#pragma once

#include <git2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// A file as HEAD's tree holds it.
struct FileAtHead {
    std::uint32_t mode = 0;
    git_oid id{};
};

struct LastCommit {
    std::int64_t time = 0;          // the committer's, in seconds since 1970
    std::optional<FileAtHead> file;  // none where HEAD holds a folder at the path
};

// For each path (from the work tree's root, "/"-separated) that commit, and
// the path's entry at HEAD; none for a path that HEAD's tree does not hold.
// Reads only as far back as the oldest answer lies.
std::vector<std::optional<LastCommit>> last_commits(git_repository* repository, const std::vector<std::string>& paths);

}  // namespace quillmere
