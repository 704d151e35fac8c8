#include "history/indexed_files.h"

#include "history/git_handles.h"

namespace quillmere {

namespace {

git_diff* work_tree_against_index(git_repository* repository, const std::string& folder_prefix)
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
    git_diff* diff = nullptr;
    git::check(git_diff_index_to_workdir(&diff, repository, nullptr, &options),
               "cannot compare the work tree with the index");
    return diff;
}

}  // namespace

// The comparison reads the index, which is then taken from the repository
// rather than read again. Untracked and ignored files are not in the index,
// so they get no entry either way.
std::vector<std::optional<FileEntry>> indexed_files(git_repository* repository, const std::string& folder_prefix,
                                                    const PathTree& files)
{
    const git::Diff diff(work_tree_against_index(repository, folder_prefix));
    git_index* opened = nullptr;
    git::check(git_repository_index(&opened, repository), "cannot read the index");
    const git::Index index(opened);
    std::vector<std::optional<FileEntry>> entries(files.size());
    const size_t count = git_index_entrycount(index.get());
    for (size_t i = 0; i < count; ++i) {
        const git_index_entry* entry = git_index_get_byindex(index.get(), i);
        // A file in conflict has entries of the later stages only.
        if (GIT_INDEX_ENTRY_STAGE(entry) != 0)
            continue;
        if (const std::optional<PathNumber> file = files.find(entry->path))
            entries[*file] = FileEntry{entry->mode, entry->id};
    }
    const auto forget = [&](const char* path) {
        if (const std::optional<PathNumber> file = path ? files.find(path) : std::nullopt)
            entries[*file].reset();
    };
    for (size_t i = 0; i < git_diff_num_deltas(diff.get()); ++i) {
        const git_diff_delta* delta = git_diff_get_delta(diff.get(), i);
        forget(delta->old_file.path);
        forget(delta->new_file.path);
    }
    return entries;
}

}  // namespace quillmere
