#include "history/git_file_times.h"

#include "history/changed_paths.h"
#include "history/git_handles.h"
#include "history/last_commits.h"
#include "lastmod/file_time.h"
#include "lastmod/file_time_rounding.h"
#include "platform/path_rules.h"

#include <algorithm>
#include <future>
#include <unordered_set>

namespace quillmere {

GitFileTimes::GitFileTimes(const std::string& folder_path)
    : folder_path_(folder_path), work_tree_(open_work_tree(folder_path))
{
}

namespace {

// What the comparison of the work tree with the index leaves: the paths that
// differ, and the repository it opened, whose index it has read.
struct WorkTreeChanges {
    git::Repository repository;
    std::unordered_set<std::string> paths;
};

}  // namespace

// The work tree is compared with the index on a second core while the walk
// reads the history. Each path's walk stands alone, so the walk follows
// every path HEAD holds, and the answers for files changed in the work tree
// or staged since HEAD are left out afterwards, against the index that the
// comparison read. The comparison opens a repository of its own, as libgit2
// asks of threads.
void GitFileTimes::expect(const std::vector<std::string>& full_paths)
{
    auto comparison = std::async(std::launch::async, [this] {
        git::Repository repository = find_repository(folder_path_);
        std::unordered_set<std::string> paths = paths_changed_in_work_tree(repository.get(), work_tree_.folder_prefix);
        return WorkTreeChanges{std::move(repository), std::move(paths)};
    });
    std::unordered_set<std::string_view> seen;
    std::vector<std::string> wanted;
    std::vector<const std::string*> files;
    for (const std::string& full_path : full_paths) {
        if (!seen.insert(full_path).second)
            continue;
        wanted.push_back(path_in_repository(full_path));
        files.push_back(&full_path);
    }
    const std::vector<std::optional<LastCommit>> commits = last_commits(work_tree_.repository.get(), wanted);
    const WorkTreeChanges changes = comparison.get();
    git_index* opened = nullptr;
    git::check(git_repository_index(&opened, changes.repository.get()), "cannot read the index");
    const git::Index index(opened);
    // A file staged since HEAD, or in conflict, keeps its own time too.
    const auto same_in_index = [&](size_t path) {
        const std::optional<FileAtHead>& file = commits[path]->file;
        if (!file)
            return true;
        const git_index_entry* entry = git_index_get_bypath(index.get(), wanted[path].c_str(), 0);
        return entry && entry->mode == file->mode && git_oid_equal(&entry->id, &file->id);
    };
    for (size_t i = 0; i < files.size(); ++i) {
        if (commits[i] && !changes.paths.contains(wanted[i]) && same_in_index(i))
            commit_times_.emplace(*files[i], commits[i]->time);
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
