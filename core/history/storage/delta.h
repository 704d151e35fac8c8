// git's delta form, in which a pack keeps most objects: a new object told as
// copies from its base and bytes of its own.
//
// | part        | form                                                     |
// |-------------|----------------------------------------------------------|
// | sizes       | the base's, then the result's: 7 bits a byte, low first  |
// | copy        | 1oooossss, then the offset's and the size's bytes that   |
// |             |   the bits name, low first; a size of 0 means 0x10000    |
// | insert      | 0nnnnnnn with n > 0, then n bytes                        |
#pragma once

#include "failure.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmere {

// A delta that does not fit its base, is malformed, or makes an object
// larger than the caller allows; the reader of the pack names the pack.
class DeltaFailure : public HistoryFailure {
public:
    using HistoryFailure::HistoryFailure;
};

// Throws DeltaFailure when the delta does not fit its base, is malformed or
// announces a result larger than `largest` bytes. The result grows as the
// delta's operations make it, never beyond the size the delta announces.
std::string apply_delta(std::string_view base, std::string_view delta, std::uint64_t largest);

// The delta that makes `base` again from `result`, where `result` came from
// applying `delta` to `base`: the base's bytes that the delta copies are
// copied back from the result, the rest are carried as bytes of their own.
// A chain of deltas read from its base up can so be gone down again one
// step at a time, as a walk from new to old asks, without keeping every
// object on it. Throws DeltaFailure where apply_delta would.
std::string reverse_delta(std::string_view base, std::string_view delta, std::uint64_t largest);

}  // namespace quillmere
