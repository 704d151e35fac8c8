// Stepping through UTF-8 text one code point at a time, where text may be
// ill-formed: every byte that does not begin a well-formed sequence counts as
// a code point of its own, so no byte string can stall or derail a reader.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillmere {

struct CodePoint {
    char32_t value;      // meaningful only when well_formed
    std::size_t length;  // bytes taken, 1 for an ill-formed byte
    bool well_formed;
};

// The code point that begins at byte `at`, which must lie inside `text`.
CodePoint code_point_at(std::string_view text, std::size_t at);

// The code point that ends just before byte `end`, which must be above 0.
CodePoint code_point_before(std::string_view text, std::size_t end);

}  // namespace quillmere
