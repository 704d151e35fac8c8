#include "history/changed_paths.h"

#include "history/git_handles.h"

namespace quillmere {

namespace {

void add_paths_of(const git_diff_delta* delta, std::unordered_set<std::string>& paths)
{
    if (delta == nullptr)
        return;
    if (delta->old_file.path)
        paths.insert(delta->old_file.path);
    if (delta->new_file.path)
        paths.insert(delta->new_file.path);
}

}  // namespace

// Untracked and ignored files are left out of the list: they are not in
// HEAD's tree, so the walk never gives them a commit.
std::unordered_set<std::string> changed_paths(git_repository* repository, const std::string& folder_prefix)
{
    git_status_options options = GIT_STATUS_OPTIONS_INIT;
    options.show = GIT_STATUS_SHOW_INDEX_AND_WORKDIR;
    options.flags = GIT_STATUS_OPT_EXCLUDE_SUBMODULES;
    // The prefix is a folder's path, not a pattern.
    std::string folder = folder_prefix.empty() ? std::string() : folder_prefix.substr(0, folder_prefix.size() - 1);
    char* pattern = folder.data();
    if (!folder.empty()) {
        options.flags |= GIT_STATUS_OPT_DISABLE_PATHSPEC_MATCH;
        options.pathspec = {&pattern, 1};
    }
    git_status_list* list = nullptr;
    git::check(git_status_list_new(&list, repository, &options), "cannot compare the work tree with HEAD");
    const git::StatusList status(list);
    std::unordered_set<std::string> paths;
    const size_t count = git_status_list_entrycount(status.get());
    for (size_t i = 0; i < count; ++i) {
        const git_status_entry* entry = git_status_byindex(status.get(), i);
        add_paths_of(entry->head_to_index, paths);
        add_paths_of(entry->index_to_workdir, paths);
    }
    return paths;
}

}  // namespace quillmere
