/*
 * Switches the process's time zone for the life of a scope object and then restores the earlier
 * one; on Windows it only compares TZ with the zone asked for.
 */
#include "support/time_zone.h"

#include <cstdlib>
#include <ctime>

namespace quillmere::testing {

namespace {

std::optional<std::string> environment_value(const char* name)
{
    // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

std::string zone_of_process() { return environment_value("TZ").value_or("(unset)"); }

#ifdef _WIN32
TimeZoneScope::TimeZoneScope(const std::string& zone) : entered_(environment_value("TZ") == zone) {}

TimeZoneScope::~TimeZoneScope() = default;
#else
TimeZoneScope::TimeZoneScope(const std::string& zone) : entered_(true), earlier_(environment_value("TZ"))
{
    setenv("TZ", zone.c_str(), 1);
    tzset();
}

TimeZoneScope::~TimeZoneScope()
{
    if (earlier_)
        setenv("TZ", earlier_->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
#endif

}  // namespace quillmere::testing
