// The first and last instant the tool can hold: the Gregorian calendar,
// extended backwards, from year 1 to year 9999.
#pragma once

#include <chrono>

#include "lastmod.h"

namespace quillmere {

inline constexpr std::chrono::sys_days first_day{std::chrono::year{1} / 1 / 1};
inline constexpr std::chrono::sys_days last_day{std::chrono::year{9999} / 12 / 31};
inline constexpr Instant earliest_instant{first_day};
inline constexpr Instant latest_instant{last_day + std::chrono::days{1} - std::chrono::microseconds{1}};

}  // namespace quillmere
