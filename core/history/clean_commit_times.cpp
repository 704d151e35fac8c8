#include "history/clean_commit_times.h"

#include "history/indexed_files.h"
#include "history/last_commits.h"

#include <future>

namespace quillmere {

// Each path's walk stands alone, so the walk follows every path HEAD holds,
// and the answers for files that the index or the work tree holds otherwise
// than HEAD are left out afterwards. The comparison opens a repository of
// its own, as libgit2 asks of threads, and lets it go, index and all, as
// soon as it is done.
CleanCommitTimes clean_commit_times(const WorkTree& work_tree, const std::string& folder_path, const PathTree& paths,
                                    std::vector<std::string> within)
{
    auto comparison = std::async(std::launch::async, [&] {
        const git::Repository repository = find_repository(folder_path);
        return indexed_files(repository.get(), std::move(within), paths);
    });
    const std::vector<std::optional<LastCommit>> commits = last_commits(work_tree.repository.get(), paths);
    IndexedFiles indexed = comparison.get();
    CleanCommitTimes times{std::vector<std::optional<std::int64_t>>(paths.size()), std::move(indexed.links)};
    for (PathNumber path = 0; path < paths.size(); ++path) {
        if (commits[path] && commits[path]->file && commits[path]->file == indexed.entries[path])
            times.by_path[path] = commits[path]->time;
    }
    return times;
}

}  // namespace quillmere
