// A text quoted for use inside a one-line failure reason: in single quotes, or
// in double quotes when it holds a single quote and no double quote. Control
// characters and bytes that are not UTF-8 are written as escapes; every other
// character is kept as it is.
#pragma once

#include <string>
#include <string_view>

namespace quillmere {

std::string quoted_text(std::string_view utf8);

}  // namespace quillmere
