// A set of wanted paths held as a tree of their folders, so that a commit's
// tree is compared with a parent's only down the folders the paths lie in.
// Each path is known by its number; its parts are kept by the caller.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillmere {

using PathParts = std::vector<std::string>;

class PathTree {
public:
    struct Node {
        std::map<std::string, std::unique_ptr<Node>, std::less<>> children;
        int path = -1;  // the number of the path that ends here, or -1
    };

    void insert(const PathParts& parts, int path);
    // Takes the path out, and with it each folder left empty.
    void erase(const PathParts& parts);
    // Moves every path of `other` into this set.
    void merge(PathTree&& other);

    bool empty() const { return root_.children.empty(); }
    const Node& root() const { return root_; }

private:
    Node root_;
};

}  // namespace quillmere
