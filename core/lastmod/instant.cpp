// Cutting an instant to its whole second and writing it as YYYY-MM-DDTHH:MM:SSZ;
// written by hand because std::format is not in this toolchain and the form is fixed.
#include "lastmod/instant.h"

namespace quillmere {

namespace {

using namespace std::chrono;

char* put_digits(char* out, long value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

}  // namespace

Instant whole_second(Instant dt)
{
    return floor<seconds>(dt);
}

std::string format_utc_z(Instant dt)
{
    const sys_days day = floor<days>(dt);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(dt) - day};
    std::string text(20, '\0');
    char* out = text.data();
    out = put_digits(out, int{date.year()}, 4);
    *out++ = '-';
    out = put_digits(out, unsigned{date.month()}, 2);
    *out++ = '-';
    out = put_digits(out, unsigned{date.day()}, 2);
    *out++ = 'T';
    out = put_digits(out, time.hours().count(), 2);
    *out++ = ':';
    out = put_digits(out, time.minutes().count(), 2);
    *out++ = ':';
    out = put_digits(out, time.seconds().count(), 2);
    *out = 'Z';
    return text;
}

}  // namespace quillmere
