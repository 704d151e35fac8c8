// The bytes that Windows' single-byte code pages leave undefined. The
// platform's converters fill most of them (with the C1 control of the same
// number, or a private-use character), so the reader takes them out again.
#pragma once

#include <string_view>

namespace quillmere {

// The undefined bytes of the given Windows code page, each one char; none for
// a code page without holes or one this table does not list.
std::string_view code_page_holes(int code_page);

}  // namespace quillmere
