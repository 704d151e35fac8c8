// The character sets the platform's converter knows, looked up by the name a
// document declares: whether a set has one byte per character and, if so,
// each byte's code point as the converter reads it and the set's number as a
// Windows code page, by which the reader finds the bytes the set leaves out.
#pragma once

#include <array>
#include <string>

namespace quillmere {

// For each byte the code point it stands for, or -1 where it stands for none.
using ByteMap = std::array<int, 256>;

enum class CharacterSetKind { unknown, single_byte, multi_byte };

struct CharacterSet {
    CharacterSetKind kind = CharacterSetKind::unknown;
    ByteMap map{};      // for a set of one byte per character
    int code_page = 0;  // Windows' number for the set, or 0 where it has none
};

// `name` is neither empty nor holds a NUL.
CharacterSet platform_character_set(const std::string& name);

}  // namespace quillmere
