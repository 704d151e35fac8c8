#include "history/git_file_times.h"

#include "history/changed_paths.h"
#include "history/git_handles.h"
#include "history/last_commits.h"
#include "lastmod/file_time.h"
#include "lastmod/file_time_rounding.h"
#include "platform/path_rules.h"

#include <algorithm>
#include <unordered_set>

namespace quillmere {

GitFileTimes::GitFileTimes(const std::string& folder_path)
    : folder_path_(folder_path), work_tree_(open_work_tree(folder_path))
{
}

void GitFileTimes::expect(const std::vector<std::string>& full_paths)
{
    git_repository* repository = work_tree_.repository.get();
    const std::unordered_set<std::string> changed = paths_changed_in_work_tree(repository, work_tree_.folder_prefix);
    std::unordered_set<std::string_view> seen;
    std::vector<std::string> wanted;
    std::vector<const std::string*> files;
    for (const std::string& full_path : full_paths) {
        std::string path = path_in_repository(full_path);
        if (!seen.insert(full_path).second || changed.contains(path))
            continue;
        wanted.push_back(std::move(path));
        files.push_back(&full_path);
    }
    git_index* opened = nullptr;
    git::check(git_repository_index(&opened, repository), "cannot read the index");
    const git::Index index(opened);
    // A file staged since HEAD, or in conflict, keeps its own time too.
    const auto same_in_index = [&](size_t path, std::uint32_t mode, const git_oid& id) {
        const git_index_entry* entry = git_index_get_bypath(index.get(), wanted[path].c_str(), 0);
        return entry && entry->mode == mode && git_oid_equal(&entry->id, &id);
    };
    const std::vector<std::optional<std::int64_t>> times = last_commit_times(repository, wanted, same_in_index);
    for (size_t i = 0; i < files.size(); ++i) {
        if (times[i])
            commit_times_.emplace(*files[i], *times[i]);
    }
}

Instant GitFileTimes::time_of(const std::string& full_path)
{
    const auto found = commit_times_.find(full_path);
    if (found == commit_times_.end())
        return file_time(full_path);
    return whole_second_of_file_time(found->second, 0);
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
