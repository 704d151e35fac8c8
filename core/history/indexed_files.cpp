#include "history/indexed_files.h"

#include "failure.h"
#include "history/git_handles.h"

#include <algorithm>
#include <string_view>

namespace quillmere {

namespace {

// libgit2 reads neither a split index nor a sparse one, and says only which
// of the index's extensions it met; git turns each back into a whole index.
void check_index(int result, git_repository* repository, std::string_view doing)
{
    const git_error* error = result < 0 ? git_error_last() : nullptr;
    const std::string_view reason = error && error->message ? error->message : "";
    const std::string root = git_repository_workdir(repository);
    if (reason.find("extension: 'link'") != std::string_view::npos)
        throw HistoryFailure("the git repository of " + root + " keeps a split index (core.splitIndex), which "
                             "cannot be read here; make it whole with git config core.splitIndex false and "
                             "git update-index --no-split-index");
    if (reason.find("extension: 'sdir'") != std::string_view::npos)
        throw HistoryFailure("the git repository of " + root + " keeps a sparse index (index.sparse), which "
                             "cannot be read here; make it whole with git sparse-checkout init --no-sparse-index");
    git::check(result, doing);
}

git_diff* work_tree_against_index(git_repository* repository, std::vector<std::string>& within)
{
    // Set up by the call rather than GIT_DIFF_OPTIONS_INIT, whose partial
    // initialiser draws a warning where libgit2's headers are not the system's.
    git_diff_options options;
    git::check(git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION), "cannot compare the work tree with the index");
    options.flags = GIT_DIFF_IGNORE_SUBMODULES;
    // The paths are paths, not patterns.
    std::vector<char*> paths;
    for (std::string& path : within)
        paths.push_back(path.data());
    if (!paths.empty()) {
        options.flags |= GIT_DIFF_DISABLE_PATHSPEC_MATCH;
        options.pathspec = {paths.data(), paths.size()};
    }
    git_diff* diff = nullptr;
    check_index(git_diff_index_to_workdir(&diff, repository, nullptr, &options), repository,
                "cannot compare the work tree with the index");
    return diff;
}

}  // namespace

// The comparison reads the index, which is then taken from the repository
// rather than read again. Untracked and ignored files are not in the index,
// so they get no entry either way. The index is sorted without regard to
// case where the work tree's file system ignores it, so the links are
// sorted again.
IndexedFiles indexed_files(git_repository* repository, std::vector<std::string> within, const PathTree& files)
{
    const git::Diff diff(work_tree_against_index(repository, within));
    git_index* opened = nullptr;
    check_index(git_repository_index(&opened, repository), repository, "cannot read the index");
    const git::Index index(opened);
    IndexedFiles indexed{std::vector<std::optional<FileEntry>>(files.size()), {}};
    const size_t count = git_index_entrycount(index.get());
    for (size_t i = 0; i < count; ++i) {
        const git_index_entry* entry = git_index_get_byindex(index.get(), i);
        // A file in conflict has entries of the later stages only.
        if (GIT_INDEX_ENTRY_STAGE(entry) != 0)
            continue;
        if (entry->mode == GIT_FILEMODE_LINK)
            indexed.links.emplace_back(entry->path);
        if (const std::optional<PathNumber> file = files.find(entry->path))
            indexed.entries[*file] = FileEntry{entry->mode, entry->id};
    }
    std::sort(indexed.links.begin(), indexed.links.end());
    const auto forget = [&](const char* path) {
        if (const std::optional<PathNumber> file = path ? files.find(path) : std::nullopt)
            indexed.entries[*file].reset();
    };
    for (size_t i = 0; i < git_diff_num_deltas(diff.get()); ++i) {
        const git_diff_delta* delta = git_diff_get_delta(diff.get(), i);
        forget(delta->old_file.path);
        forget(delta->new_file.path);
    }
    return indexed;
}

}  // namespace quillmere
