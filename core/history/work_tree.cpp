/*
 * Opens the repository around a folder and works out the folder's path below the work tree's root.
 * open_work_tree builds on find_repository, then turns away one by one the states in which history
 * cannot give file times: no work tree, a shallow clone, no commit. Only then is the prefix
 * computed.
 */
#include "history/work_tree.h"

#include "failure.h"
#include "platform/utf8_path.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace quillmere {

namespace {

namespace fs = std::filesystem;

HistoryFailure not_in_work_tree(const std::string& folder_path)
{
    return HistoryFailure(folder_path + " is not inside a git work tree");
}

// Both sides canonical, so a folder reached through a link or written with
// "." or ".." still finds its place below the root.
std::string prefix_below(const std::string& work_tree_root, const std::string& folder_path)
{
    std::error_code error;
    const fs::path root = fs::canonical(path_of(work_tree_root), error);
    // canonical clears the error on success, so it is skipped after a first failure, which would
    // otherwise be lost.
    const fs::path folder = error ? fs::path() : fs::canonical(path_of(folder_path), error);
    if (error)
        throw HistoryFailure("cannot find " + folder_path + " in its git work tree: " + error.message());
    const fs::path below = folder.lexically_relative(root);
    // With the root /srv/site, /srv/site/public gives "public" and /srv/other gives "../other",
    // which is refused. An empty path means that no relative path exists, as between two drives;
    // it is tested first because it has no first part to look at.
    if (below.empty() || *below.begin() == "..")
        throw not_in_work_tree(folder_path);
    return below == "." ? std::string() : utf8_of(below.generic_u8string()) + "/";
}

}  // namespace

// libgit2 stops at the first repository above; GIT_ENOTFOUND means none.
git::Repository find_repository(const std::string& folder_path)
{
    git::start_library();
    git_repository* repository = nullptr;
    const int result = git_repository_open_ext(&repository, folder_path.c_str(), 0, nullptr);
    if (result == GIT_ENOTFOUND)
        return nullptr;
    // libgit2 names the setting it does not know; this is the one a user
    // chooses knowingly, and there is no reading around it.
    const git_error* error = result < 0 ? git_error_last() : nullptr;
    if (error && error->message && std::string_view(error->message).ends_with("extensions.objectformat"))
        throw HistoryFailure("the git repository of " + folder_path + " names its objects by SHA-256 "
                             "(extensions.objectFormat), which cannot be read here; use --times files there");
    git::check(result, "cannot read the git repository of " + folder_path);
    return git::Repository(repository);
}

WorkTree open_work_tree(const std::string& folder_path)
{
    git::Repository repository = find_repository(folder_path);
    // Null for a bare repository too, which therefore fails like a folder with no repository.
    const char* root = repository ? git_repository_workdir(repository.get()) : nullptr;
    if (root == nullptr)
        throw not_in_work_tree(folder_path);
    // The answer is 1, 0 or a negative error code, so it goes through check first: a negative
    // number would pass for true below. The same holds for unborn.
    const int shallow = git_repository_is_shallow(repository.get());
    git::check(shallow, "cannot read the git repository of " + folder_path);
    if (shallow)
        throw HistoryFailure("the git repository of " + folder_path +
                             " is a shallow clone: its history is cut, so it cannot tell when files last changed; "
                             "check out the full history (fetch-depth: 0) or run git fetch --unshallow");
    const int unborn = git_repository_head_unborn(repository.get());
    git::check(unborn, "cannot read the git repository of " + folder_path);
    if (unborn)
        throw HistoryFailure("the git repository of " + folder_path + " has no commit yet");
    std::string prefix = prefix_below(root, folder_path);
    return WorkTree{std::move(repository), std::move(prefix)};
}

}  // namespace quillmere
