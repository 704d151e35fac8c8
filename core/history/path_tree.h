// The wanted paths as one tree of their parts, built once and then only
// read, so that a commit's tree is compared with a parent's only down the
// folders the paths lie in. Paths are numbered in the tree's order, so the
// paths at and below any node have consecutive numbers, and a set of paths
// is a sorted list of numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

using PathNumber = std::uint32_t;
using PathSet = std::vector<PathNumber>;  // sorted, each number once

class PathTree {
public:
    struct Node {
        std::string_view name;
        std::uint32_t first_child = 0, end_child = 0;
        // The numbers of the paths at and below this node; the first of
        // them ends here when `is_path`.
        PathNumber first_path = 0, end_path = 0;
        bool is_path = false;
    };

    // Paths from the work tree's root, "/"-separated; a path given twice is
    // one path.
    explicit PathTree(const std::vector<std::string>& paths);

    PathNumber size() const { return root().end_path; }
    PathSet all() const;
    const Node& root() const { return nodes_.front(); }
    const Node* child(const Node& node, std::string_view name) const;
    std::optional<PathNumber> find(std::string_view path) const;
    // The path that has the number; `number` lies below size().
    std::string_view path(PathNumber number) const;
    // The members of `paths` at and below `node`.
    static std::span<const PathNumber> below(const Node& node, std::span<const PathNumber> paths);

private:
    std::string text_;  // every path once, in the tree's order; the names point into it
    std::vector<Node> nodes_;
};

// The paths of `from` that are not in `taken`; both sorted.
PathSet without(PathSet&& from, const PathSet& taken);
// Every path of either set.
PathSet joined(PathSet&& a, const PathSet& b);

}  // namespace quillmere
