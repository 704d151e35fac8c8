// The commit time of each of a set of paths whose file is tracked and
// clean: the history walk reads the history on this thread while the work
// tree is compared with the index on a second.
#pragma once

#include "history/path_tree.h"
#include "history/work_tree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

struct CleanCommitTimes {
    // By each path's number, the committer time of the commit that last
    // changed it; none where the work tree or the index holds it otherwise
    // than HEAD, or where HEAD does not hold it.
    std::vector<std::optional<std::int64_t>> by_path;
    // The index's symbolic links, as IndexedFiles holds them.
    std::vector<std::string> links;
};

// `folder_path` is the folder the work tree was opened from; `within` as
// indexed_files takes it.
CleanCommitTimes clean_commit_times(const WorkTree& work_tree, const std::string& folder_path, const PathTree& paths,
                                    std::vector<std::string> within);

}  // namespace quillmere
