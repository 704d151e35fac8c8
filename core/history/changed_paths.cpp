#include "history/changed_paths.h"

#include "history/git_handles.h"

namespace quillmere {

// Untracked and ignored files are left out: they are not in HEAD's tree, so
// the walk never gives them a commit.
std::unordered_set<std::string> paths_changed_in_work_tree(git_repository* repository,
                                                           const std::string& folder_prefix)
{
    // Set up by the call rather than GIT_DIFF_OPTIONS_INIT, whose partial
    // initialiser draws a warning where libgit2's headers are not the system's.
    git_diff_options options;
    git::check(git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION), "cannot compare the work tree with the index");
    options.flags = GIT_DIFF_IGNORE_SUBMODULES;
    // The prefix is a folder's path, not a pattern.
    std::string folder = folder_prefix.empty() ? std::string() : folder_prefix.substr(0, folder_prefix.size() - 1);
    char* pattern = folder.data();
    if (!folder.empty()) {
        options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
        options.pathspec = {&pattern, 1};
    }
    git_diff* made = nullptr;
    git::check(git_diff_index_to_workdir(&made, repository, nullptr, &options),
               "cannot compare the work tree with the index");
    const git::Diff diff(made);
    std::unordered_set<std::string> paths;
    const size_t count = git_diff_num_deltas(diff.get());
    for (size_t i = 0; i < count; ++i) {
        const git_diff_delta* delta = git_diff_get_delta(diff.get(), i);
        if (delta->old_file.path)
            paths.insert(delta->old_file.path);
        if (delta->new_file.path)
            paths.insert(delta->new_file.path);
    }
    return paths;
}

}  // namespace quillmere
