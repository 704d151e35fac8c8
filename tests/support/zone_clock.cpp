/*
 * Works out wall-clock times from fixed offsets and one daylight-saving rule, without the system's
 * zone data, and formats them as names for a single instant or a span of seconds.
 */
#include "support/zone_clock.h"

#include <cstdio>
#include <stdexcept>

namespace quillmere::testing {

namespace {

using namespace std::chrono;

// Daylight saving from the second Sunday of March to the first Sunday of
// November, each change at 02:00 of the wall clock it leaves.
minutes st_johns_offset(sys_seconds instant)
{
    const minutes standard = -(3h + 30min);
    const minutes daylight = -(2h + 30min);
    const year this_year = year_month_day{floor<days>(instant)}.year();
    // Subtracting the offset turns wall-clock time into UTC: 02:00 standard is 05:30 UTC in March,
    // 02:00 daylight is 04:30 UTC in November.
    const sys_seconds begins = sys_days{this_year / March / Sunday[2]} + 2h - standard;
    const sys_seconds ends = sys_days{this_year / November / Sunday[1]} + 2h - daylight;
    // The first instant of daylight saving belongs to it, the last bound does not.
    return instant >= begins && instant < ends ? daylight : standard;
}

}  // namespace

local_seconds wall_clock_in(const std::string& zone, sys_seconds instant)
{
    minutes offset;
    if (zone == "Asia/Tokyo")
        offset = 9h;
    else if (zone == "America/St_Johns")
        offset = st_johns_offset(instant);
    else
        throw std::invalid_argument("the tests know no wall clock of " + zone);
    // The shifted count is relabelled as local time, with no zone lookup.
    return local_seconds{(instant + offset).time_since_epoch()};
}

std::string name_of(local_seconds wall_clock)
{
    const year_month_day date{floor<days>(wall_clock)};
    const hh_mm_ss time{wall_clock - floor<days>(wall_clock)};
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02u%02u-%02d%02d%02d", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                  int(time.seconds().count()));
    return name;
}

std::vector<std::string> wall_clock_names(const std::string& zone, sys_seconds first, sys_seconds last)
{
    std::vector<std::string> names;
    // Both ends are included; a first later than last gives an empty list.
    for (sys_seconds instant = first; instant <= last; instant += 1s)
        names.push_back(name_of(wall_clock_in(zone, instant)));
    return names;
}

}  // namespace quillmere::testing
