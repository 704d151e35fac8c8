/*
 * Compares two texts in words of eight bytes, then singly to place the first difference.
 */
#include "text/common_prefix.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quillmere {

size_t common_prefix_length(std::string_view a, std::string_view b)
{
    const size_t length = std::min(a.size(), b.size());
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word_a, word_b;
        std::memcpy(&word_a, a.data() + at, 8);
        std::memcpy(&word_b, b.data() + at, 8);
        if (word_a != word_b)
            break;
    }
    // Finishes inside the unequal word, or in a tail shorter than eight bytes.
    while (at < length && a[at] == b[at])
        ++at;
    return at;
}

}  // namespace quillmere
