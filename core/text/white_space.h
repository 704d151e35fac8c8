// White space as the tool understands it: exactly 29 code points (the ASCII
// controls TAB..CR and FS..US, SPACE, NEL, NBSP and the Unicode space
// separators and line/paragraph separators), but not ZWSP, MVS or the BOM.
#pragma once

#include <string_view>

namespace quillmere {

bool is_white_space(char32_t c);

// The text with white space removed at both ends. Works on UTF-8; bytes that
// do not decode are never white space and stop the stripping.
std::string_view strip(std::string_view utf8);

inline bool is_white_space_only(std::string_view utf8) { return strip(utf8).empty(); }

}  // namespace quillmere
