#include "history/path_tree.h"

#include "text/common_prefix.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace quillmere {

namespace {

// The tree's order: part by part, so "/" sorts before every other byte and
// a folder's paths stay together ("a/b" before "a-b" and "a.txt").
bool before(std::string_view a, std::string_view b)
{
    const size_t at = common_prefix_length(a, b);
    if (at == b.size())
        return false;
    if (at == a.size())
        return true;
    const auto key = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c) + 1; };
    return key(a[at]) < key(b[at]);
}

std::string_view part_at(std::string_view path, size_t start)
{
    return path.substr(start, std::min(path.find('/', start), path.size()) - start);
}

}  // namespace

// Built breadth first, so that the children of each node lie side by side
// and the nodes are made in the order they are visited. All paths below a
// node begin with the same parts; the node's name, taken from the first of
// them, tells where its next part starts in each.
PathTree::PathTree(const std::vector<std::string>& paths)
{
    std::vector<std::string_view> sorted(paths.begin(), paths.end());
    std::sort(sorted.begin(), sorted.end(), before);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    size_t length = 0;
    for (const std::string_view path : sorted)
        length += path.size();
    text_.reserve(length);
    for (std::string_view& path : sorted) {
        const size_t start = text_.size();
        text_ += path;
        path = std::string_view(text_).substr(start);
    }
    nodes_.push_back({{}, 0, 0, 0, static_cast<PathNumber>(sorted.size())});
    for (size_t number = 0; number < nodes_.size(); ++number) {
        const Node node = nodes_[number];
        const size_t name_end =
            number == 0 ? 0 : static_cast<size_t>(node.name.data() + node.name.size() - sorted[node.first_path].data());
        const bool is_path = node.first_path < node.end_path && sorted[node.first_path].size() == name_end;
        const size_t start = number == 0 ? 0 : name_end + 1;
        const auto first_child = static_cast<std::uint32_t>(nodes_.size());
        for (PathNumber path = node.first_path + (is_path ? 1 : 0); path < node.end_path;) {
            const std::string_view name = part_at(sorted[path], start);
            PathNumber group_end = path + 1;
            while (group_end < node.end_path && part_at(sorted[group_end], start) == name)
                ++group_end;
            nodes_.push_back({name, 0, 0, path, group_end});
            path = group_end;
        }
        nodes_[number].is_path = is_path;
        nodes_[number].first_child = first_child;
        nodes_[number].end_child = static_cast<std::uint32_t>(nodes_.size());
    }
    nodes_.shrink_to_fit();
}

PathSet PathTree::all() const
{
    PathSet paths(size());
    std::iota(paths.begin(), paths.end(), PathNumber{0});
    return paths;
}

// Names without "/" sort part by part as plain bytes.
const PathTree::Node* PathTree::child(const Node& node, std::string_view name) const
{
    const auto first = nodes_.begin() + node.first_child, last = nodes_.begin() + node.end_child;
    const auto found = std::lower_bound(first, last, name, [](const Node& n, std::string_view v) { return n.name < v; });
    return found != last && found->name == name ? &*found : nullptr;
}

std::optional<PathNumber> PathTree::find(std::string_view path) const
{
    const Node* node = &root();
    for (size_t start = 0; node && !path.empty() && start <= path.size();) {
        const std::string_view name = part_at(path, start);
        node = child(*node, name);
        start += name.size() + 1;
    }
    if (node == nullptr || !node->is_path)
        return std::nullopt;
    return node->first_path;
}

// The tree keeps no place for each path, only the names along it: the last
// name ends where the path does, and the names and their separators give
// its length.
std::string_view PathTree::path(PathNumber number) const
{
    const Node* node = &root();
    size_t length = 0;
    while (!(node->is_path && node->first_path == number)) {
        const auto first = nodes_.begin() + node->first_child, last = nodes_.begin() + node->end_child;
        const auto holder =
            std::prev(std::upper_bound(first, last, number, [](PathNumber n, const Node& c) { return n < c.first_path; }));
        length += (node == &root() ? 0 : 1) + holder->name.size();
        node = &*holder;
    }
    return {node->name.data() + node->name.size() - length, length};
}

std::span<const PathNumber> PathTree::below(const Node& node, std::span<const PathNumber> paths)
{
    const auto first = std::lower_bound(paths.begin(), paths.end(), node.first_path);
    const auto last = std::lower_bound(first, paths.end(), node.end_path);
    return {first, last};
}

// In place, moving the runs between the paths taken in whole, as most
// steps of a walk take a few paths out of many.
PathSet without(PathSet&& from, const PathSet& taken)
{
    auto in = from.begin(), out = from.begin();
    for (const PathNumber path : taken) {
        const auto at = std::lower_bound(in, from.end(), path);
        out = std::move(in, at, out);
        in = at != from.end() && *at == path ? at + 1 : at;
    }
    out = std::move(in, from.end(), out);
    from.erase(out, from.end());
    return std::move(from);
}

PathSet joined(PathSet&& a, const PathSet& b)
{
    if (b.empty())
        return std::move(a);
    if (a.empty())
        return b;
    PathSet both;
    both.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

}  // namespace quillmere
