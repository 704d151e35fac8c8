// Turning a file system time stamp (seconds since 1970 in UTC and a fraction
// in nanoseconds) into a whole-second instant: rounded to the microsecond,
// halves to even, before the fraction is dropped.
#pragma once

#include <cstdint>

#include "lastmod/instant.h"

namespace quillmere {

// `nanoseconds` lies in 0..999999999. Throws OtherFailure outside years 1..9999.
Instant whole_second_of_file_time(std::int64_t seconds, std::int64_t nanoseconds);

}  // namespace quillmere
