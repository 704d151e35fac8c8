// Runs part of a test in a named time zone, whatever the zone of the leg the
// tests run in. POSIX systems switch the process's zone (TZ, then tzset) and
// switch back; Windows takes its zone when the process starts (Wine from the
// host's TZ, which CTest sets), so there the scope only says whether the
// process is in the zone asked for.
#pragma once

#include <optional>
#include <string>

namespace quillmere::testing {

class TimeZoneScope {
public:
    explicit TimeZoneScope(const std::string& zone);
    ~TimeZoneScope();
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

    // False on Windows when the process runs in another zone.
    bool entered() const { return entered_; }

private:
    bool entered_ = false;
    std::optional<std::string> earlier_;  // TZ before the scope; none when unset
};

// TZ as the process found it, for a test that met none of its zones: on
// Windows, where CTest runs the zone's tests once in each zone it knows.
std::string zone_of_process();

}  // namespace quillmere::testing
