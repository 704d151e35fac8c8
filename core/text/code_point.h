// Stepping through UTF-8 text one code point at a time, where text may be
// ill-formed: every byte that does not begin a well-formed sequence counts as
// a code point of its own, so no byte string can stall or derail a reader.
//
// Well-formed sequences, by the Unicode Standard's table:
//   first     second    third     fourth
//   00..7F
//   C2..DF    80..BF
//   E0        A0..BF    80..BF
//   E1..EC    80..BF    80..BF
//   ED        80..9F    80..BF
//   EE..EF    80..BF    80..BF
//   F0        90..BF    80..BF    80..BF
//   F1..F3    80..BF    80..BF    80..BF
//   F4        80..8F    80..BF    80..BF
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

// Whether every byte belongs to a well-formed sequence.
bool is_well_formed_utf8(std::string_view text);

// Like code_point_at, but an ill-formed sequence takes its maximal subpart
// (the longest start of a well-formed sequence found there, at least one
// byte): the stretch the Unicode Standard replaces by one U+FFFD.
CodePoint replacing_step_at(std::string_view text, std::size_t at);

}  // namespace quillmere
