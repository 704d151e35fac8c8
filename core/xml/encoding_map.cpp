#include "xml/encoding_map.h"

#include "xml/code_page_holes.h"

namespace quillmere {

std::variant<ByteMap, EncodingRefusal> single_byte_map(std::string_view encoding_name)
{
    const std::string name(encoding_name);
    // A converter may read an empty name as its default set; the file named none.
    if (name.empty() || name.find('\0') != std::string::npos)
        return EncodingRefusal{"unknown encoding: " + name};
    CharacterSet set = platform_character_set(name);
    switch (set.kind) {
    case CharacterSetKind::unknown:
        return EncodingRefusal{"unknown encoding: " + name};
    case CharacterSetKind::multi_byte:
        return EncodingRefusal{"multi-byte encodings are not supported: " + name};
    case CharacterSetKind::single_byte:
        break;
    }
    for (const char hole : code_page_holes(set.code_page))
        set.map[static_cast<unsigned char>(hole)] = -1;
    return set.map;
}

}  // namespace quillmere
