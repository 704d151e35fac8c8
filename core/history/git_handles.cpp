#include "history/git_handles.h"

#include "failure.h"

#include <string>

namespace quillmere::git {

namespace {

// libgit2 keeps a tree of up to 4 KiB in its object cache; the walk reads a
// commit's trees again as the parent of the next, so larger folders are
// worth keeping too. The cache's total stays capped by libgit2.
constexpr size_t cached_tree_size = 1 << 20;

// libgit2 hashes every object it reads again to check its name, which git
// itself leaves to git fsck; on a long history that is most of the walk.
struct Library {
    Library()
    {
        git_libgit2_init();
        git_libgit2_opts(GIT_OPT_SET_CACHE_OBJECT_LIMIT, GIT_OBJECT_TREE, cached_tree_size);
        git_libgit2_opts(GIT_OPT_ENABLE_STRICT_HASH_VERIFICATION, 0);
    }
    ~Library() { git_libgit2_shutdown(); }
};

}  // namespace

void start_library() { static const Library library; }

void check(int result, std::string_view doing)
{
    if (result >= 0)
        return;
    const git_error* error = git_error_last();
    std::string reason(doing);
    reason += ": ";
    reason += error && error->message ? error->message : "libgit2 error " + std::to_string(result);
    throw HistoryFailure(reason);
}

Commit commit_of(git_repository* repository, const git_oid& id)
{
    git_commit* commit = nullptr;
    check(git_commit_lookup(&commit, repository, &id), "cannot read a commit of the history");
    return Commit(commit);
}

Tree tree_of(const git_commit* commit)
{
    git_tree* tree = nullptr;
    check(git_commit_tree(&tree, commit), "cannot read a commit's tree");
    return Tree(tree);
}

Tree subtree_of(git_repository* repository, const git_tree_entry* entry)
{
    if (entry == nullptr || git_tree_entry_type(entry) != GIT_OBJECT_TREE)
        return nullptr;
    git_tree* tree = nullptr;
    check(git_tree_lookup(&tree, repository, git_tree_entry_id(entry)), "cannot read a folder of the history");
    return Tree(tree);
}

}  // namespace quillmere::git
