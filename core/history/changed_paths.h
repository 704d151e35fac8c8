// The files below a folder of the work tree whose file differs from what the
// index holds for it: changed, removed, replaced by another kind of file, or
// in conflict. Their own modification time is newer than any commit's. A
// file changed in the index alone is told by comparing the index with HEAD,
// which the walk does on the trees it reads anyway.
#pragma once

#include <git2.h>

#include <string>
#include <unordered_set>

namespace quillmere {

// Paths from the work tree's root, "/"-separated. `folder_prefix` is "" or
// a folder with a "/" at its end; only paths below it are looked at. Reads
// the index and the files but writes nothing, the index included.
std::unordered_set<std::string> paths_changed_in_work_tree(git_repository* repository,
                                                           const std::string& folder_prefix);

}  // namespace quillmere
