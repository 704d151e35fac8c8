// Lastmod values and instants: reading a lastmod text into a point in UTC,
// cutting an instant to its whole second, and writing an instant back in the
// one form the tool writes, YYYY-MM-DDTHH:MM:SSZ.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace quillmere {

// A point in UTC with microsecond resolution, always within
// 0001-01-01T00:00:00.000000 .. 9999-12-31T23:59:59.999999.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

// Throws DateFormatFailure for a text that is empty ("lastmodが空です"), breaks
// the lastmod grammar or has a field or offset out of range, and OtherFailure
// when the value, moved to UTC, leaves the range of instants.
Instant parse_lastmod(std::string_view text);

// Drops the microseconds, moving back to the start of the second.
Instant whole_second(Instant dt);

// "YYYY-MM-DDTHH:MM:SSZ", always 20 ASCII characters; microseconds are not written.
std::string format_utc_z(Instant dt);

}  // namespace quillmere
