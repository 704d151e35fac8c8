#include "history/git_file_times.h"

#include "history/indexed_files.h"
#include "history/last_commits.h"
#include "lastmod/file_time.h"
#include "lastmod/file_time_rounding.h"
#include "platform/path_rules.h"

#include <algorithm>
#include <future>

namespace quillmere {

GitFileTimes::GitFileTimes(const std::string& folder_path)
    : folder_path_(folder_path), work_tree_(open_work_tree(folder_path))
{
}

// The work tree is compared with the index on a second core while the walk
// reads the history. Each path's walk stands alone, so the walk follows
// every path HEAD holds, and the answers for files that the index or the
// work tree holds otherwise than HEAD are left out afterwards. The
// comparison opens a repository of its own, as libgit2 asks of threads, and
// lets it go, index and all, as soon as it is done. The run's paths become
// the repository's in place and go once the tree of them is made, so that
// they are not held twice while the walk runs.
void GitFileTimes::expect(std::vector<std::string> full_paths)
{
    for (std::string& path : full_paths)
        path = path_in_repository(path);
    files_.emplace(full_paths);
    full_paths = {};
    const PathTree& files = *files_;
    auto comparison = std::async(std::launch::async, [&] {
        const git::Repository repository = find_repository(folder_path_);
        return indexed_files(repository.get(), work_tree_.folder_prefix, files);
    });
    const std::vector<std::optional<LastCommit>> commits = last_commits(work_tree_.repository.get(), files);
    const std::vector<std::optional<FileEntry>> indexed = comparison.get();
    commit_times_.assign(files.size(), std::nullopt);
    for (PathNumber file = 0; file < files.size(); ++file) {
        if (commits[file] && commits[file]->file && commits[file]->file == indexed[file])
            commit_times_[file] = commits[file]->time;
    }
}

Instant GitFileTimes::time_of(const std::string& full_path)
{
    const std::optional<PathNumber> file = files_ ? files_->find(path_in_repository(full_path)) : std::nullopt;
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
