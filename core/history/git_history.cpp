/*
 * Puts GitFileTimes behind the FileTimes interface, and answers the work tree question with false
 * where a HistoryFailure is thrown.
 */
#include "history/git_history.h"

#include "failure.h"
#include "history/git_file_times.h"

namespace quillmere {

std::unique_ptr<FileTimes> git_file_times(const std::string& folder_path)
{
    return std::make_unique<GitFileTimes>(folder_path);
}

bool inside_git_work_tree(const std::string& folder_path)
{
    try {
        const git::Repository repository = find_repository(folder_path);
        // A bare repository opens but has no work tree, so its workdir is null.
        return repository && git_repository_workdir(repository.get()) != nullptr;
    } catch (const HistoryFailure&) {
        return false;
    }
}

}  // namespace quillmere
