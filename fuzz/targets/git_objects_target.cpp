// | input | a commit object, and a tree object read to its end |
// The tree is read twice: entry by entry, and with runs passed over as the
// walk passes over entries that two trees share.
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

// Every entry, each checked against the one before.
void read_tree(const Tree& tree)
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
        require(entries.rest().empty(), "a tree with bytes left after its end");
    } catch (const HistoryFailure& failure) {
        require_reason_line(failure.reason());
    }
}

// Passes over stretches of `step` bytes, as a walk over two trees with
// that much in common does, and reads the rest entry by entry.
void pass_over_tree(const Tree& tree, size_t step)
{
    try {
        TreeEntries entries(tree), follower(tree);
        TreeEntry entry;
        for (;;) {
            const size_t passed = entries.pass_within(step);
            follower.pass_as(entries, passed);
            require(entries.rest() == follower.rest(), "passing over entries went astray");
            if (!entries.next(entry))
                break;
            TreeEntry same;
            require(follower.next(same) && same.name == entry.name, "passing over entries went astray");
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
    read_tree(tree);
    const size_t step = input.empty() ? 0 : static_cast<unsigned char>(input.back()) % 96;
    pass_over_tree(tree, step);
}

}  // namespace quillmere::fuzz
