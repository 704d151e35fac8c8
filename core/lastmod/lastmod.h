// Reading a lastmod text into an instant in UTC, by the grammar of
// lastmod_grammar.h and the field ranges checked here.
#pragma once

#include <string_view>

#include "lastmod/instant.h"

namespace quillmere {

// Throws DateFormatFailure for a text that is empty ("lastmodが空です"), breaks
// the lastmod grammar or has a field or offset out of range, and OtherFailure
// when the value, moved to UTC, leaves the range of instants.
Instant parse_lastmod(std::string_view text);

}  // namespace quillmere
