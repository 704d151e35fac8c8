// The way a path below a work tree leads through symbolic links, followed
// part by part as the system follows it, so that each link on the way is
// known as well as the file at its end.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quillmere {

struct LinkedPath {
    std::vector<std::filesystem::path> links;  // each link passed, in the order passed, where it lies
    std::filesystem::path target;               // what the path leads to, with no link in it
};

// The number of links the system follows for one path before it gives up.
inline constexpr std::size_t most_links_followed = 40;

// `root` is a folder's path with no link in it; `below` is "/"-separated.
// None where the system would find nothing: a path that leads nowhere, or
// through more links than it follows. Where a part cannot be told to be a
// link, or its target cannot be read, it is taken for no link.
std::optional<LinkedPath> follow_links(const std::filesystem::path& root, std::string_view below);

}  // namespace quillmere
