#include "lastmod/file_time_rounding.h"

#include <string>

#include "failure.h"
#include "lastmod/instant.h"

namespace quillmere {

namespace {

using namespace std::chrono;

// Only a time less than half a microsecond before the next second rounds up
// into it; every other time stays in its own second.
bool rounds_into_next_second(std::int64_t nanoseconds)
{
    const std::int64_t micro = nanoseconds / 1000;
    const std::int64_t rest = nanoseconds % 1000;
    const bool up = rest > 500 || (rest == 500 && micro % 2 == 1);
    return up && micro == 999999;
}

[[noreturn]] void out_of_range(std::int64_t seconds)
{
    throw OtherFailure("file time " + std::to_string(seconds) + " s since 1970 lies outside years 1..9999");
}

}  // namespace

Instant whole_second_of_file_time(std::int64_t seconds, std::int64_t nanoseconds)
{
    constexpr std::int64_t first = duration_cast<std::chrono::seconds>(earliest_instant.time_since_epoch()).count();
    constexpr std::int64_t last = duration_cast<std::chrono::seconds>(latest_instant.time_since_epoch()).count();
    // Checked once before adding the carry, so that no value near the limits
    // of int64 can overflow, and once after, since the carry can bring the
    // last fraction of a second before year 1 into range.
    if (seconds < first - 1 || seconds > last)
        out_of_range(seconds);
    const std::int64_t whole = seconds + (rounds_into_next_second(nanoseconds) ? 1 : 0);
    if (whole < first || whole > last)
        out_of_range(seconds);
    return Instant{std::chrono::seconds{whole}};
}

}  // namespace quillmere
