// What the walk reads of a commit and of a tree, taken from their raw
// content as the object store gives it.
//
// | object | form                                                          |
// |--------|---------------------------------------------------------------|
// | commit | "tree " HEX "\n", ("parent " HEX "\n")*, other header lines,   |
// |        | among them "committer " NAME " <" EMAIL "> " TIME " " ZONE    |
// | tree   | (MODE (octal) " " NAME "\0" ID (20 bytes))*, sorted by name,  |
// |        | a folder's name compared as if "/" followed it                |
#pragma once

#include <git2.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace quillmere {

struct CommitFields {
    git_oid tree{};
    std::vector<git_oid> parents;
    std::int64_t time = 0;  // the committer's, in seconds since 1970
};

// Throws HistoryFailure when the commit has no tree or a malformed id. A
// committer time that is no number counts as 0, as libgit2 and git take it.
CommitFields commit_fields(std::string_view commit);

struct TreeEntry {
    std::string_view name;
    std::uint32_t mode = 0;    // as libgit2 gives it: the kinds git knows, normalised
    const unsigned char* id = nullptr;  // 20 bytes inside the tree's content

    bool is_folder() const { return mode == GIT_FILEMODE_TREE; }
    git_oid oid() const;
    // Same object and mode.
    bool same_as(const TreeEntry& other) const;
};

// Reads the first entry of `rest` and moves `rest` past it. False when
// `rest` is empty; throws HistoryFailure on a malformed entry.
bool read_entry(std::string_view& rest, TreeEntry& entry);

// The length of the entries at the start of two trees' contents that are
// the same on both sides byte for byte, found by comparing bytes first and
// then looking only for where entries end, which costs far less than reading
// them: two versions of a folder mostly differ in an entry or two.
size_t length_of_same_entries(std::string_view a, std::string_view b);

// git's order of tree entries: below zero when `a` comes first.
int tree_order(const TreeEntry& a, const TreeEntry& b);

}  // namespace quillmere
