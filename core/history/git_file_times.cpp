#include "history/git_file_times.h"

#include "history/clean_commit_times.h"
#include "lastmod/file_time.h"
#include "lastmod/file_time_rounding.h"
#include "platform/path_rules.h"

#include <algorithm>

namespace quillmere {

GitFileTimes::GitFileTimes(const std::string& folder_path)
    : folder_path_(folder_path), work_tree_(open_work_tree(folder_path))
{
}

// The run's paths become the repository's in place and go once the tree of
// them is made, so that they are not held twice while the walk runs. The
// work tree is compared with the index below the site folder only.
void GitFileTimes::expect(std::vector<std::string> full_paths)
{
    for (std::string& path : full_paths)
        path = path_in_repository(path);
    files_.emplace(full_paths);
    full_paths = {};
    std::vector<std::string> within;
    if (!work_tree_.folder_prefix.empty())
        within.push_back(work_tree_.folder_prefix.substr(0, work_tree_.folder_prefix.size() - 1));
    CleanCommitTimes times = clean_commit_times(work_tree_, folder_path_, *files_, std::move(within));
    commit_times_ = std::move(times.by_path);
    if (!times.links.empty())
        linked_.emplace(work_tree_, folder_path_, *files_, commit_times_, times.links);
}

Instant GitFileTimes::time_of(const std::string& full_path)
{
    const std::optional<PathNumber> file = files_ ? files_->find(path_in_repository(full_path)) : std::nullopt;
    if (file && linked_) {
        if (const std::optional<Instant> time = linked_->time_of(*file))
            return *time;
    }
    if (!file || !commit_times_[*file])
        return file_time(full_path);
    return whole_second_of_file_time(*commit_times_[*file], 0);
}

// The run's paths are the folder's path followed by the URL's parts, each
// after the host's separator; git writes "/" between parts.
std::string GitFileTimes::path_in_repository(const std::string& full_path) const
{
    std::string path = work_tree_.folder_prefix;
    const std::string_view separators = path_separators(host_path_rules);
    const std::string_view below = std::string_view(full_path).substr(folder_path_.size());
    const size_t first = below.find_first_not_of(separators);
    for (const char c : below.substr(std::min(first, below.size())))
        path += separators.find(c) == std::string_view::npos ? c : '/';
    return path;
}

}  // namespace quillmere
