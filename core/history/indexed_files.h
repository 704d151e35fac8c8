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

struct IndexedFiles {
    // By each file's number in the set, its entry in the index; none where
    // the index holds no entry for it or holds it in conflict, or where the
    // work tree's file differs from the entry: changed, removed, or replaced
    // by another kind of file.
    std::vector<std::optional<FileEntry>> entries;
    // The paths of every symbolic link the index holds, wherever it lies,
    // sorted by bytes.
    std::vector<std::string> links;
};

// `within` names the files and folders below the work tree's root, without
// a "/" at the end, that the work tree is compared in, and which hold every
// file of the set; empty for all of it. Reads the index and the files but
// writes nothing, the index included.
IndexedFiles indexed_files(git_repository* repository, std::vector<std::string> within, const PathTree& files);

}  // namespace quillmere
