// How many bytes two texts share at their start. Folders' trees are compared
// entry by entry and paths sorted part by part, both over long starts that
// are alike, so the bytes are compared eight at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillmere {

// The index of the first byte that differs, or the shorter text's length
// when one begins the other.
size_t common_prefix_length(std::string_view a, std::string_view b);

}  // namespace quillmere
