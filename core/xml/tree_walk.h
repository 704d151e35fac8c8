// Walks a subtree in document order without recursion: each element is
// entered, then its children are walked, then it is left. Depth costs only
// the walk's own stack, never the call stack.
#pragma once

#include "xml/xml_tree.h"

#include <vector>

namespace quillmere {

class TreeWalk {
public:
    TreeWalk(const XmlTree& tree, uint32_t top) : tree_(tree), node_(top) {}

    // Moves to the next event; false once the top element has been left.
    bool next()
    {
        if (!started_) {
            started_ = true;
            return true;
        }
        if (entering_) {
            const uint32_t child = tree_.nodes[node_].first_child;
            if (child == no_index) {
                entering_ = false;
            } else {
                ancestors_.push_back(node_);
                node_ = child;
            }
            return true;
        }
        if (ancestors_.empty())
            return false;
        const uint32_t sibling = tree_.nodes[node_].next_sibling;
        if (sibling == no_index) {
            node_ = ancestors_.back();
            ancestors_.pop_back();
        } else {
            node_ = sibling;
            entering_ = true;
        }
        return true;
    }

    uint32_t node() const { return node_; }
    bool entering() const { return entering_; }

private:
    const XmlTree& tree_;
    uint32_t node_;
    bool started_ = false;
    bool entering_ = true;
    std::vector<uint32_t> ancestors_;
};

}  // namespace quillmere
