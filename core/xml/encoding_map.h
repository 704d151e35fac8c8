// Character sets beyond the parser's own: a declared encoding name is looked
// up by the platform's converter, and a set of one byte per character becomes
// the parser's 256-entry byte map, without the bytes its code page leaves
// undefined. Multi-byte sets and unknown names are refused.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "platform/character_set.h"

namespace quillmere {

struct EncodingRefusal {
    std::string reason;
};

// Each byte's code point, or -1 where the set leaves the byte undefined.
std::variant<ByteMap, EncodingRefusal> single_byte_map(std::string_view encoding_name);

}  // namespace quillmere
