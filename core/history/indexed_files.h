// What the index holds for each of a set of files, where the work tree's
// file is as the index holds it. A file that HEAD holds otherwise was
// changed since its last commit (staged, or left in conflict), and a file
// changed in the work tree since it was staged has no entry here: either
// way its own modification time is newer than any commit's.
#pragma once

#include "history/file_entry.h"
#include "history/path_tree.h"

#include <git2.h>

#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// By each file's number in `files`, its entry in the index; none where the
// index holds no entry for it or holds it in conflict, or where the work
// tree's file differs from the entry: changed, removed, or replaced by
// another kind of file. `folder_prefix` is "" or a folder with a "/" at its
// end; only files below it are looked at. Reads the index and the files but
// writes nothing, the index included.
std::vector<std::optional<FileEntry>> indexed_files(git_repository* repository, const std::string& folder_prefix,
                                                    const PathTree& files);

}  // namespace quillmere
