// The times of the files that are, or are reached through, a tracked
// symbolic link: the latest of the times of the links passed and of the
// file the path leads to, each a commit time where it is tracked and clean
// and its own file time otherwise.
#pragma once

#include "history/path_tree.h"
#include "history/work_tree.h"
#include "lastmod/instant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillmere {

class LinkedFileTimes {
public:
    // `files` and `commit_times` as clean_commit_times answered them, and
    // the index's symbolic links. Follows the links of the files that have
    // no commit time or are links themselves, and asks the history once
    // more, for the links and targets in the work tree among them.
    LinkedFileTimes(const WorkTree& work_tree, const std::string& folder_path, const PathTree& files,
                    const std::vector<std::optional<std::int64_t>>& commit_times,
                    const std::vector<std::string>& tracked_links);

    // None for a file that passes no tracked link. Throws OtherFailure
    // where a time must come from a file that cannot give it.
    std::optional<Instant> time_of(PathNumber file) const;

private:
    // A link passed or the file at the end, with its commit time where it
    // has one.
    struct Place {
        std::string full_path;
        bool is_link = false;
        std::optional<std::int64_t> commit_time;
    };

    std::unordered_map<PathNumber, std::vector<Place>> places_;
};

}  // namespace quillmere
