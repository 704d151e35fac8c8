// Character sets beyond the parser's own: a declared encoding name is looked
// up in ICU, and a set of one byte per character becomes the parser's
// 256-entry byte map. Multi-byte sets and unknown names are refused.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace quillmere {

// For each byte the code point it stands for, or -1 where the set leaves
// the byte undefined.
using ByteMap = std::array<int, 256>;

struct EncodingRefusal {
    std::string reason;
};

std::variant<ByteMap, EncodingRefusal> single_byte_map(std::string_view encoding_name);

}  // namespace quillmere
