// The commit that last changed each of a set of files, as git's default
// history simplification sees it: what git log -1 -- PATH shows from HEAD.
#pragma once

#include <git2.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// Whether the walk follows a path (by its number), given the file HEAD holds
// there: its mode and object. A folder at a wanted path is not asked.
using FollowAtHead = std::function<bool(size_t path, std::uint32_t mode, const git_oid& id)>;

// For each path (from the work tree's root, "/"-separated) the committer
// time of that commit, in seconds since 1970; none for a path that HEAD's
// tree does not hold or that `follow` turns down. Reads only as far back as
// the oldest answer lies.
std::vector<std::optional<std::int64_t>> last_commit_times(git_repository* repository,
                                                            const std::vector<std::string>& paths,
                                                            const FollowAtHead& follow);

}  // namespace quillmere
