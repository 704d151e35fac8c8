#include "platform/local_time.h"

#include "failure.h"
#include "platform/system_reason.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <ctime>
#endif

namespace quillmere {

namespace {

using namespace std::chrono;

local_seconds wall_clock(int year_number, unsigned month_number, unsigned day_number, int hour, int minute,
                         int second)
{
    const year_month_day date{year{year_number}, month{month_number}, day{day_number}};
    return local_days{date} + hours{hour} + minutes{minute} + seconds{second};
}

}  // namespace

#ifdef _WIN32
// The zone Windows is set to, not the C runtime's: the runtime reads a TZ
// variable of the environment in its own form ("JST-9") and takes a name
// such as Asia/Tokyo, which POSIX shells on Windows set, for UTC.
local_seconds local_time_of(sys_seconds instant)
{
    constexpr seconds from_1601_to_1970{11644473600};
    const auto ticks = static_cast<ULONGLONG>((instant.time_since_epoch() + from_1601_to_1970).count()) * 10000000;
    const FILETIME file_time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc{}, local{};
    if (!FileTimeToSystemTime(&file_time, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        throw OtherFailure("cannot convert the time to local time: " + system_reason(last_windows_error()));
    return wall_clock(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond);
}
#else
// libstdc++ 12 has no time-zone database, so the C library converts.
local_seconds local_time_of(sys_seconds instant)
{
    const std::time_t time = instant.time_since_epoch().count();
    std::tm fields{};
    if (localtime_r(&time, &fields) == nullptr)
        throw OtherFailure("cannot convert the time to local time: " +
                           system_reason(std::error_code(errno, std::generic_category())));
    return wall_clock(fields.tm_year + 1900, unsigned(fields.tm_mon + 1), unsigned(fields.tm_mday), fields.tm_hour,
                      fields.tm_min, fields.tm_sec);
}
#endif

// The fraction of the second is dropped, never rounded up.
local_seconds local_now() { return local_time_of(floor<seconds>(system_clock::now())); }

}  // namespace quillmere
