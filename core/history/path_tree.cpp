#include "history/path_tree.h"

#include <utility>

namespace quillmere {

namespace {

// True when `node` is left empty.
bool erase_below(PathTree::Node& node, const PathParts& parts, size_t depth)
{
    if (depth == parts.size()) {
        node.path = -1;
        return node.children.empty();
    }
    const auto child = node.children.find(parts[depth]);
    if (child != node.children.end() && erase_below(*child->second, parts, depth + 1))
        node.children.erase(child);
    return node.path < 0 && node.children.empty();
}

void merge_into(PathTree::Node& into, PathTree::Node& from)
{
    if (from.path >= 0)
        into.path = from.path;
    for (auto& [name, child] : from.children) {
        std::unique_ptr<PathTree::Node>& slot = into.children[name];
        if (slot)
            merge_into(*slot, *child);
        else
            slot = std::move(child);
    }
}

}  // namespace

void PathTree::insert(const PathParts& parts, int path)
{
    Node* node = &root_;
    for (const std::string& part : parts) {
        std::unique_ptr<Node>& child = node->children[part];
        if (!child)
            child = std::make_unique<Node>();
        node = child.get();
    }
    node->path = path;
}

void PathTree::erase(const PathParts& parts) { erase_below(root_, parts, 0); }

void PathTree::merge(PathTree&& other)
{
    if (empty())
        std::swap(root_, other.root_);
    else
        merge_into(root_, other.root_);
    other.root_.children.clear();
}

}  // namespace quillmere
