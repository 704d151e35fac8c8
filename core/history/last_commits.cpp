// One walk from HEAD, newest commit first. A path is followed as git follows
// it: from a commit that holds it as one of its parents does, to the first
// such parent only; the first commit that holds it differently from every
// parent, or a root commit that holds it at all, changed it last. So each
// path goes down a single line of commits, and the walk keeps for each
// commit on those lines the set of paths that wait there. The walk ends when
// no path waits; what it holds is bounded by the number of paths, not by the
// length of the history.
#include "history/last_commits.h"

#include "history/git_handles.h"
#include "history/path_tree.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <unordered_map>

namespace quillmere {

namespace {

struct OidHash {
    size_t operator()(const git_oid& id) const
    {
        size_t hash;
        std::memcpy(&hash, id.id, sizeof hash);
        return hash;
    }
};

struct OidEqual {
    bool operator()(const git_oid& a, const git_oid& b) const { return git_oid_equal(&a, &b); }
};

// Equal in object and mode, or both absent. A folder equal so holds every
// path below it unchanged.
bool same_entry(const git_tree_entry* a, const git_tree_entry* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return git_tree_entry_filemode(a) == git_tree_entry_filemode(b) &&
           git_oid_equal(git_tree_entry_id(a), git_tree_entry_id(b));
}

PathParts parts_of(const std::string& path)
{
    PathParts parts;
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

class HistoryWalk {
public:
    HistoryWalk(git_repository* repository, const std::vector<std::string>& paths)
        : repository_(repository), times_(paths.size())
    {
        for (const std::string& path : paths)
            parts_.push_back(parts_of(path));
    }

    std::vector<std::optional<std::int64_t>> run()
    {
        git_oid head;
        git::check(git_reference_name_to_id(&head, repository_, "HEAD"), "cannot read HEAD");
        const git::Commit commit = git::commit_of(repository_, head);
        PathTree held = paths_held(git::tree_of(commit.get()).get());
        if (!held.empty())
            wait_at(commit.get(), std::move(held));
        while (!queue_.empty()) {
            const git_oid id = queue_.top().id;
            queue_.pop();
            visit(id);
        }
        return std::move(times_);
    }

private:
    struct Queued {
        std::int64_t time;
        std::uint64_t order;
        git_oid id;
        // Newest first; of equal times the one queued first, as git does.
        bool operator<(const Queued& other) const
        {
            return time != other.time ? time < other.time : order > other.order;
        }
    };

    PathTree tree_of_paths(const std::vector<int>& paths) const
    {
        PathTree tree;
        for (const int path : paths)
            tree.insert(parts_[path], path);
        return tree;
    }

    // The paths HEAD's tree holds; the others have no commit.
    PathTree paths_held(const git_tree* head_tree) const
    {
        PathTree paths;
        for (size_t path = 0; path < parts_.size(); ++path)
            paths.insert(parts_[path], static_cast<int>(path));
        std::vector<bool> held(parts_.size());
        for (const int path : differing(head_tree, nullptr, paths))
            held[path] = true;
        for (size_t path = 0; path < parts_.size(); ++path) {
            if (!held[path])
                paths.erase(parts_[path]);
        }
        return paths;
    }

    // The paths of `wanted` whose entries differ between trees a and b, where
    // a null tree holds nothing. Folders equal on both sides are not entered.
    std::vector<int> differing(const git_tree* a, const git_tree* b, const PathTree& wanted) const
    {
        std::vector<int> paths;
        collect_differing(a, b, wanted.root(), paths);
        return paths;
    }

    void collect_differing(const git_tree* a, const git_tree* b, const PathTree::Node& node,
                           std::vector<int>& paths) const
    {
        if (a && b && git_oid_equal(git_tree_id(a), git_tree_id(b)))
            return;
        if (a && b && walks_side_by_side(a, b, node))
            collect_side_by_side(a, b, node, paths);
        else
            collect_by_name(a, b, node, paths);
    }

    // A folder where most entries are wanted is read like git's own diff:
    // both trees' entries side by side in their sorted order, so only the
    // entries that differ are looked for among the wanted. Where few are
    // wanted, each is looked up by name instead.
    static bool walks_side_by_side(const git_tree* a, const git_tree* b, const PathTree::Node& node)
    {
        constexpr size_t look_ups_per_entry = 8;
        return node.children.size() * look_ups_per_entry > git_tree_entrycount(a) + git_tree_entrycount(b);
    }

    void collect_by_name(const git_tree* a, const git_tree* b, const PathTree::Node& node,
                         std::vector<int>& paths) const
    {
        for (const auto& [name, child] : node.children) {
            const git_tree_entry* in_a = a ? git_tree_entry_byname(a, name.c_str()) : nullptr;
            const git_tree_entry* in_b = b ? git_tree_entry_byname(b, name.c_str()) : nullptr;
            collect_entry(in_a, in_b, *child, paths);
        }
    }

    void collect_side_by_side(const git_tree* a, const git_tree* b, const PathTree::Node& node,
                              std::vector<int>& paths) const
    {
        const size_t count_a = git_tree_entrycount(a), count_b = git_tree_entrycount(b);
        for (size_t i = 0, j = 0; i < count_a || j < count_b;) {
            const git_tree_entry* in_a = i < count_a ? git_tree_entry_byindex(a, i) : nullptr;
            const git_tree_entry* in_b = j < count_b ? git_tree_entry_byindex(b, j) : nullptr;
            const int order = !in_a ? 1 : !in_b ? -1 : git_tree_entry_cmp(in_a, in_b);
            if (order < 0)
                in_b = nullptr, ++i;
            else if (order > 0)
                in_a = nullptr, ++j;
            else
                ++i, ++j;
            if (same_entry(in_a, in_b))
                continue;
            const auto child = node.children.find(git_tree_entry_name(in_a ? in_a : in_b));
            if (child != node.children.end())
                collect_entry(in_a, in_b, *child->second, paths);
        }
    }

    // The entries of one name in both trees, either of them absent.
    void collect_entry(const git_tree_entry* in_a, const git_tree_entry* in_b, const PathTree::Node& child,
                       std::vector<int>& paths) const
    {
        if (same_entry(in_a, in_b))
            return;
        if (child.path >= 0)
            paths.push_back(child.path);
        if (!child.children.empty())
            collect_differing(git::subtree_of(repository_, in_a).get(), git::subtree_of(repository_, in_b).get(),
                              child, paths);
    }

    void wait_at(const git_commit* commit, PathTree&& paths)
    {
        const git_oid id = *git_commit_id(commit);
        const auto [waiting, added] = waiting_.try_emplace(id);
        waiting->second.merge(std::move(paths));
        // A commit seen before comes again only where committer times run
        // backwards along the history; it then answers for the new paths.
        if (added)
            queue_.push({git_commit_time(commit), next_order_++, id});
    }

    git::Commit parent(const git_commit* commit, unsigned number) const
    {
        git_commit* parent = nullptr;
        git::check(git_commit_parent(&parent, commit, number), "cannot read a parent commit");
        return git::Commit(parent);
    }

    void visit(const git_oid& id)
    {
        auto waiting = waiting_.extract(id);
        PathTree paths = std::move(waiting.mapped());
        const git::Commit commit = git::commit_of(repository_, id);
        const git::Tree tree = git::tree_of(commit.get());
        std::vector<int> changed = pass_unchanged(commit.get(), tree.get(), std::move(paths));
        for (const int path : changed)
            times_[path] = git_commit_time(commit.get());
    }

    // Hands each path to the first parent that holds it as the commit does
    // and gives back the paths that no parent holds so.
    std::vector<int> pass_unchanged(const git_commit* commit, const git_tree* tree, PathTree&& paths)
    {
        const unsigned parents = git_commit_parentcount(commit);
        if (parents == 0)
            return differing(tree, nullptr, paths);
        std::vector<int> changed;
        for (unsigned number = 0; number < parents && !paths.empty(); ++number) {
            const git::Commit parent_commit = parent(commit, number);
            changed = differing(tree, git::tree_of(parent_commit.get()).get(), paths);
            for (const int path : changed)
                paths.erase(parts_[path]);
            if (!paths.empty())
                wait_at(parent_commit.get(), std::move(paths));
            paths = tree_of_paths(changed);
        }
        return changed;
    }

    git_repository* repository_;
    std::vector<PathParts> parts_;
    std::vector<std::optional<std::int64_t>> times_;
    std::unordered_map<git_oid, PathTree, OidHash, OidEqual> waiting_;
    std::priority_queue<Queued> queue_;
    std::uint64_t next_order_ = 0;
};

}  // namespace

std::vector<std::optional<std::int64_t>> last_commit_times(git_repository* repository,
                                                            const std::vector<std::string>& paths)
{
    return HistoryWalk(repository, paths).run();
}

}  // namespace quillmere
