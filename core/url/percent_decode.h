// Percent-decoding of a URL path: "%" and two hex digits become that byte,
// every other character stays, and the resulting bytes are read as UTF-8 with
// each maximal ill-formed subpart replaced by one U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// Never fails; the result is always well-formed UTF-8. A "+" stays a "+".
std::string percent_decode(std::string_view text);

}  // namespace quillmere
