// | input | a commit object, and a tree object read to its end |
// The tree is read entry by entry, and then beside a copy with one byte
// changed, passing over what the two share as the walk does.
#include "fuzz_checks.h"
#include "targets/fuzz_targets.h"

#include "failure.h"
#include "history/storage/commit_object.h"
#include "history/storage/tree_object.h"

#include <memory>
#include <string>
#include <vector>

namespace quillmere::fuzz {

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

void read_commit(std::string_view input)
{
    try {
        (void)commit_fields(input);
    } catch (const HistoryFailure& failure) {
        require_reason_line(failure.reason());
    }
}

// Every entry, each checked against the one before; true where the tree
// reads to its end without complaint.
bool read_tree(const Tree& tree)
{
    try {
        TreeEntries entries(tree);
        TreeEntry entry, last;
        bool has_last = false;
        while (entries.next(entry)) {
            require(!entry.name.empty(), "an entry without a name");
            require(tree_order(entry, entry) == 0, "an entry not equal to itself in tree order");
            if (has_last) {
                const int order = tree_order(last, entry);
                require(sign(order) == -sign(tree_order(entry, last)), "tree order not antisymmetric");
                require(order <= 0 && last.name != entry.name, "entries out of order accepted");
            }
            last = entry;
            has_last = true;
        }
        return true;
    } catch (const HistoryFailure& failure) {
        require_reason_line(failure.reason());
        return false;
    }
}

// Side by side with a copy whose byte at `at` is changed: what the two
// share is passed over, the rest read entry by entry. A tree read whole
// without complaint is passed over whole beside itself.
void pass_over_tree(const Tree& tree, size_t at, bool read_whole)
{
    Tree changed = tree;
    if (at < tree.content->size()) {
        std::string copy = *tree.content;
        copy[at] = static_cast<char>(copy[at] ^ 0x5a);
        changed.content = std::make_shared<const std::string>(std::move(copy));
    }
    try {
        TreeEntries a(tree), b(changed);
        const SameEntries same = a.same_entries(b);
        require(same.length <= tree.content->size(), "passed over more than the tree holds");
        if (at >= tree.content->size() && read_whole && !tree.content->empty())
            require(same.length == tree.content->size(), "a tree not passed over whole beside itself");
        a.pass(same);
        b.pass(same);
        for (TreeEntry entry; a.next(entry);) {
        }
        for (TreeEntry entry; b.next(entry);) {
        }
    } catch (const HistoryFailure& failure) {
        require_reason_line(failure.reason());
    }
}

}  // namespace

void run_git_objects(std::string_view input)
{
    read_commit(input);
    Tree tree;
    tree.id.id[0] = 0x7e;
    tree.content = std::make_shared<const std::string>(input);
    const bool read_whole = read_tree(tree);
    const size_t at = input.empty() ? 0 : static_cast<unsigned char>(input.back()) * 2;
    pass_over_tree(tree, at, read_whole);
}

}  // namespace quillmere::fuzz
