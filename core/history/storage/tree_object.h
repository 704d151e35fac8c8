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

// Reads a tree's entries in turn. Entries out of git's order or named twice
// are refused as a damaged tree, as git fsck reports them: a walk that took
// such a tree as it stands would meet one folder many times over.
class TreeEntries {
public:
    explicit TreeEntries(const Tree& tree);

    std::string_view rest() const { return rest_; }
    // Reads the next entry; false when none is left. Throws HistoryFailure
    // on a malformed entry, or one that does not come after the one before.
    bool next(TreeEntry& entry);
    // Passes over the entries that lie wholly within the next `length`
    // bytes, and gives the bytes passed.
    size_t pass_within(size_t length);
    // Passes over `length` bytes that are the same as those `other` has
    // just passed, entry for entry.
    void pass_as(const TreeEntries& other, size_t length);

private:
    [[noreturn]] void damaged(const char* what) const;

    git_oid id_{};
    std::string_view rest_;
    TreeEntry last_;
    bool has_last_ = false;
};

}  // namespace quillmere
