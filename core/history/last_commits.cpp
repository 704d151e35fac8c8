// One walk from HEAD, newest commit first. A path is followed as git follows
// it: from a commit that holds it as one of its parents does, to the first
// such parent only; the first commit that holds it differently from every
// parent, or a root commit that holds it at all, changed it last. So each
// path goes down a single line of commits, and the walk keeps for each
// commit on those lines the set of paths that wait there. The walk ends when
// no path waits; what it holds is bounded by the number of paths, not by the
// length of the history.
#include "history/last_commits.h"

#include "failure.h"
#include "history/git_handles.h"
#include "history/path_tree.h"
#include "history/storage/object_store.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <unordered_map>
#include <unordered_set>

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

std::optional<FileEntry> file_at_head(const TreeEntry& entry)
{
    if (entry.is_folder())
        return std::nullopt;
    return FileEntry{entry.mode, entry.oid()};
}

class HistoryWalk {
public:
    HistoryWalk(git_repository* repository, const PathTree& paths)
        : repository_(repository), objects_(repository), paths_(paths), commits_(paths.size()), steps_(paths.size())
    {
    }

    std::vector<std::optional<LastCommit>> run()
    {
        git_oid head;
        git::check(git_reference_name_to_id(&head, repository_, "HEAD"), "cannot read HEAD");
        CommitFields commit = objects_.commit(head);
        Tree tree = objects_.tree(commit.tree);
        PathSet held = paths_held(tree);
        reached_.insert(head);
        if (!held.empty())
            wait_at(head, std::move(commit), std::move(tree), std::move(held));
        while (!queue_.empty()) {
            const git_oid id = queue_.top().id;
            queue_.pop();
            visit(id);
        }
        return std::move(commits_);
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

    struct Waiting {
        PathSet paths;
        CommitFields commit;
        Tree tree;
    };

    // The folder an entry names; none where the entry is absent or no
    // folder, which then holds nothing.
    static std::optional<git_oid> folder_id(const TreeEntry* entry)
    {
        if (entry == nullptr || !entry->is_folder())
            return std::nullopt;
        return entry->oid();
    }

    Tree tree_of(const std::optional<git_oid>& id) { return id ? objects_.tree(*id) : Tree{}; }

    // The paths HEAD's tree holds, each with its file there; the others
    // have no commit.
    PathSet paths_held(const Tree& head_tree)
    {
        reading_head_ = true;
        PathSet held = differing(head_tree, Tree{}, paths_.all());
        reading_head_ = false;
        return held;
    }

    // Two versions of a folder, each read when its turn comes, and the
    // wanted paths below it.
    struct FolderPair {
        std::optional<git_oid> a, b;  // none for an empty one
        const PathTree::Node* node;
        std::span<const PathNumber> wanted;
    };

    // The paths of `wanted` whose entries differ between trees a and b, in
    // order. Folders equal on both sides are not entered; those that differ
    // wait on a list rather than on the stack, as a history's folders may
    // lie as deep as a URL's path reaches.
    PathSet differing(const Tree& a, const Tree& b, const PathSet& wanted)
    {
        PathSet paths;
        std::vector<FolderPair> inside;
        collect_differing(a, b, {std::nullopt, std::nullopt, &paths_.root(), wanted}, paths, inside);
        std::vector<FolderPair> folders(inside.rbegin(), inside.rend());
        inside.clear();
        while (!folders.empty()) {
            const FolderPair pair = folders.back();
            folders.pop_back();
            collect_differing(tree_of(pair.a), tree_of(pair.b), pair, paths, inside);
            // The first folder inside is compared first, as the pack keeps
            // neighbouring folders' versions near one another.
            folders.insert(folders.end(), inside.rbegin(), inside.rend());
            inside.clear();
        }
        std::sort(paths.begin(), paths.end());
        // A path that is a file on one side and a folder on the other comes
        // from both entries.
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        return paths;
    }

    // Both trees' entries side by side in their sorted order, as git's own
    // diff reads them, so only the entries that differ are looked for among
    // the wanted; runs of equal entries are passed over on both sides.
    void collect_differing(const Tree& a, const Tree& b, const FolderPair& pair, PathSet& paths,
                           std::vector<FolderPair>& inside)
    {
        if (a.content && b.content && git_oid_equal(&a.id, &b.id))
            return;
        TreeEntries entries_a(a), entries_b(b);
        TreeEntry in_a, in_b;
        bool more_a = false, more_b = false;
        // Each side's next entry is read once, and kept while the other
        // side catches up.
        bool read_a = true, read_b = true;
        for (;;) {
            // The commit's tree has been read whole before, down the
            // wanted folders: HEAD's against nothing, every other as a
            // parent's, so what the parent's shares with it is in order.
            if (read_a && read_b) {
                const SameEntries same = entries_a.same_entries(entries_b);
                entries_a.pass(same);
                entries_b.pass(same);
            }
            if (read_a)
                more_a = entries_a.next(in_a);
            if (read_b)
                more_b = entries_b.next(in_b);
            if (!more_a && !more_b)
                return;
            const int order = !more_a ? 1 : !more_b ? -1 : tree_order(in_a, in_b);
            read_a = order <= 0;
            read_b = order >= 0;
            if (order < 0)
                collect_entry(&in_a, nullptr, pair, paths, inside);
            else if (order > 0)
                collect_entry(nullptr, &in_b, pair, paths, inside);
            else if (!in_a.same_as(in_b))
                collect_entry(&in_a, &in_b, pair, paths, inside);
        }
    }

    // Entries of one name that differ, either of them absent.
    void collect_entry(const TreeEntry* in_a, const TreeEntry* in_b, const FolderPair& pair, PathSet& paths,
                       std::vector<FolderPair>& inside)
    {
        const PathTree::Node* child = paths_.child(*pair.node, (in_a ? in_a : in_b)->name);
        if (child == nullptr)
            return;
        std::span<const PathNumber> below = PathTree::below(*child, pair.wanted);
        if (!below.empty() && child->is_path && below.front() == child->first_path) {
            paths.push_back(child->first_path);
            if (reading_head_ && in_a)
                commits_[child->first_path] = LastCommit{0, file_at_head(*in_a)};
            below = below.subspan(1);
        }
        if (!below.empty())
            inside.push_back({folder_id(in_a), folder_id(in_b), child, below});
    }

    // Each path goes down a line of commits that, in a history without
    // circles, meets no commit twice, so it takes fewer steps than there
    // are commits reached. Only grafts, replaced commits or a damaged
    // repository make a circle; git ends a line where it comes round to a
    // commit again, without a commit for its path, and so do these paths
    // once they have taken more steps than that.
    PathSet step_on(const git_oid& parent_id, PathSet&& paths)
    {
        reached_.insert(parent_id);
        PathSet circling;
        for (const PathNumber path : paths) {
            if (++steps_[path] >= reached_.size())
                circling.push_back(path);
        }
        for (const PathNumber path : circling)
            commits_[path].reset();
        return circling.empty() ? std::move(paths) : without(std::move(paths), circling);
    }

    // The commit and its tree were read when it was reached, as a parent,
    // and are kept until it is visited rather than read again.
    void wait_at(const git_oid& id, CommitFields&& commit, Tree&& tree, PathSet&& paths)
    {
        const auto [waiting, added] = waiting_.try_emplace(id);
        waiting->second.paths = joined(std::move(paths), waiting->second.paths);
        // A commit seen before comes again only where committer times run
        // backwards along the history; it then answers for the new paths.
        if (!added)
            return;
        queue_.push({commit.time, next_order_++, id});
        waiting->second.commit = std::move(commit);
        waiting->second.tree = std::move(tree);
    }

    void visit(const git_oid& id)
    {
        Waiting waiting = std::move(waiting_.extract(id).mapped());
        const PathSet changed = pass_unchanged(waiting.commit, waiting.tree, std::move(waiting.paths));
        for (const PathNumber path : changed)
            commits_[path]->time = waiting.commit.time;
    }

    // Hands each path to the first parent that holds it as the commit does
    // and gives back the paths that no parent holds so.
    PathSet pass_unchanged(const CommitFields& commit, const Tree& tree, PathSet&& paths)
    {
        if (commit.parents.empty())
            return differing(tree, Tree{}, paths);
        PathSet changed;
        for (size_t number = 0; number < commit.parents.size() && !paths.empty(); ++number) {
            const git_oid& parent_id = commit.parents[number];
            CommitFields parent = objects_.commit(parent_id);
            Tree parent_tree = objects_.tree(parent.tree);
            changed = differing(tree, parent_tree, paths);
            paths = without(std::move(paths), changed);
            if (!paths.empty())
                wait_at(parent_id, std::move(parent), std::move(parent_tree), step_on(parent_id, std::move(paths)));
            paths = changed;
        }
        return changed;
    }

    git_repository* repository_;
    ObjectStore objects_;
    const PathTree& paths_;
    // True while HEAD's tree is read, which gives each path it holds its file.
    bool reading_head_ = false;
    std::vector<std::optional<LastCommit>> commits_;
    std::unordered_map<git_oid, Waiting, OidHash, OidEqual> waiting_;
    // Every commit a path has gone to, and the steps each path has taken.
    std::unordered_set<git_oid, OidHash, OidEqual> reached_;
    std::vector<std::uint32_t> steps_;
    std::priority_queue<Queued> queue_;
    std::uint64_t next_order_ = 0;
};

}  // namespace

std::vector<std::optional<LastCommit>> last_commits(git_repository* repository, const PathTree& paths)
{
    return HistoryWalk(repository, paths).run();
}

}  // namespace quillmere
