// The commit that last changed each of a set of files, as git's default
// history simplification sees it: what git log -1 -- PATH shows from HEAD.
#pragma once

#include "history/file_entry.h"
#include "history/path_tree.h"

#include <git2.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace quillmere {

struct LastCommit {
    std::int64_t time = 0;         // the committer's, in seconds since 1970
    std::optional<FileEntry> file;  // the path's file at HEAD; none where HEAD holds a folder there
};

// For each path of the tree, by its number, that commit; none for a path
// that HEAD's tree does not hold. Reads only as far back as the oldest
// answer lies.
std::vector<std::optional<LastCommit>> last_commits(git_repository* repository, const PathTree& paths);

}  // namespace quillmere
