// The commit that last changed each of a set of files, as git's default
// history simplification sees it: what git log -1 -- PATH shows from HEAD.
#pragma once

#include <git2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// For each path (from the work tree's root, "/"-separated) the committer
// time of that commit, in seconds since 1970; none for a path that HEAD's
// tree does not hold. Reads only as far back as the oldest answer lies.
std::vector<std::optional<std::int64_t>> last_commit_times(git_repository* repository,
                                                            const std::vector<std::string>& paths);

}  // namespace quillmere
