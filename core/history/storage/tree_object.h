// What the walk reads of a tree object: its entries, one by one, each
// checked to come after the one before in git's order.
//
// | tree  | entry*, sorted by name, a folder's name compared as if "/"     |
// |       | followed it; no name twice                                     |
// | entry | MODE (octal digits) " " NAME (no NUL, not empty) "\0"          |
// |       | ID (20 bytes)                                                  |
#pragma once

#include <git2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillmere {

// A tree's id and content; a tree without content holds nothing.
struct Tree {
    git_oid id{};
    std::shared_ptr<const std::string> content;
};

struct TreeEntry {
    std::string_view name;
    std::uint32_t mode = 0;             // as libgit2 gives it: the kinds git knows, normalised
    const unsigned char* id = nullptr;  // 20 bytes inside the tree's content

    bool is_folder() const { return mode == GIT_FILEMODE_TREE; }
    git_oid oid() const;
    // Same object and mode.
    bool same_as(const TreeEntry& other) const;
};

// git's order of tree entries: below zero when `a` comes first.
int tree_order(const TreeEntry& a, const TreeEntry& b);

// The entries at the start of two trees' remaining contents that are the
// same on both sides byte for byte, found by comparing bytes first and then
// looking only for where entries end, which costs far less than reading
// them: two versions of a folder mostly differ in an entry or two.
struct SameEntries {
    size_t length = 0;
    TreeEntry first, last;  // where length > 0
};

// Reads a tree's entries in turn. Entries out of git's order or named twice
// are refused as a damaged tree, as git fsck reports them: a walk that took
// such a tree as it stands would meet one folder many times over.
class TreeEntries {
public:
    explicit TreeEntries(const Tree& tree);

    // Reads the next entry; false when none is left. Throws HistoryFailure
    // on a malformed entry, or one that does not come after the one before.
    bool next(TreeEntry& entry);
    // The entries this tree and `other` have next alike.
    SameEntries same_entries(const TreeEntries& other) const;
    // Passes over entries that are the same as those of a tree whose
    // entries have all been read: only the first of them is checked
    // against the one before, as the rest are in order among themselves.
    void pass(const SameEntries& same);

private:
    // Reads the entry at the start of `bytes` and gives its length.
    size_t read_entry(std::string_view bytes, TreeEntry& entry) const;
    void check_order(const TreeEntry& entry) const;
    [[noreturn]] void damaged(const char* what) const;

    git_oid id_{};
    std::string_view rest_;
    TreeEntry last_;
    bool has_last_ = false;
};

}  // namespace quillmere
