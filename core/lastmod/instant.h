// Instants: points in UTC with microsecond resolution, the range the tool can
// hold (the Gregorian calendar, extended backwards, from year 1 to year 9999),
// and the one form in which the tool writes them, YYYY-MM-DDTHH:MM:SSZ.
#pragma once

#include <chrono>
#include <string>

namespace quillmere {

// Always within 0001-01-01T00:00:00.000000 .. 9999-12-31T23:59:59.999999.
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

inline constexpr std::chrono::sys_days first_day{std::chrono::year{1} / 1 / 1};
inline constexpr std::chrono::sys_days last_day{std::chrono::year{9999} / 12 / 31};
inline constexpr Instant earliest_instant{first_day};
inline constexpr Instant latest_instant{last_day + std::chrono::days{1} - std::chrono::microseconds{1}};

// Drops the microseconds, moving back to the start of the second.
Instant whole_second(Instant dt);

// "YYYY-MM-DDTHH:MM:SSZ", always 20 ASCII characters; microseconds are not written.
std::string format_utc_z(Instant dt);

}  // namespace quillmere
