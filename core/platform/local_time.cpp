#include "platform/local_time.h"

#include <ctime>

namespace quillmere {

// libstdc++ 12 has no time-zone database, so the C library converts; the
// fraction of the second is dropped, never rounded up.
std::chrono::local_seconds local_now()
{
    using namespace std::chrono;
    std::time_t now = system_clock::to_time_t(system_clock::now());
    std::tm fields{};
    // The thread-safe conversion; Windows names it differently and swaps its arguments.
#ifdef _WIN32
    localtime_s(&fields, &now);
#else
    localtime_r(&now, &fields);
#endif
    const year_month_day date{year{fields.tm_year + 1900}, month{unsigned(fields.tm_mon + 1)}, day{unsigned(fields.tm_mday)}};
    return local_days{date} + hours{fields.tm_hour} + minutes{fields.tm_min} + seconds{fields.tm_sec};
}

}  // namespace quillmere
