// The files below a folder of the work tree whose content differs from
// HEAD's: changed in the working tree or in the index, added, removed or
// renamed. Their own modification time is newer than any commit's.
#pragma once

#include <git2.h>

#include <string>
#include <unordered_set>

namespace quillmere {

// Paths from the work tree's root, "/"-separated. `folder_prefix` is "" or
// a folder with a "/" at its end; only paths below it are looked at. Reads
// the index and the files but writes nothing, the index included.
std::unordered_set<std::string> changed_paths(git_repository* repository, const std::string& folder_prefix);

}  // namespace quillmere
