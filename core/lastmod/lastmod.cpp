/*
 * Turns a lastmod text into an instant in steps: the grammar splits the prepared text into fields,
 * and the functions here check ranges and compute offset, day and time of day. Adding the time to
 * the day and taking the offset away gives UTC. The checks run in the order offset, date, time, so
 * a text with several values out of range is refused for the first in that order.
 */
#include "lastmod/lastmod.h"

#include "failure.h"
#include "lastmod/lastmod_grammar.h"
#include "lastmod/prepared_lastmod.h"

namespace quillmere {

namespace {

using namespace std::chrono;

std::string padded(int value, int width)
{
    std::string digits = std::to_string(value);
    return std::string(digits.size() < size_t(width) ? width - digits.size() : 0, '0') + digits;
}

void check_year(int value)
{
    if (value < 1 || value > 9999)
        throw DateFormatFailure("year " + std::to_string(value) + " is outside 1..9999");
}

microseconds offset_of(const LastmodFields& fields, const PreparedLastmod& text)
{
    if (!fields.has_offset)
        return microseconds{0};
    const ClockFields& o = fields.offset;
    // Only the sum has a limit, not the single parts: +09:75 counts as 10 h 15 min, while +24:00
    // is refused.
    const microseconds size = hours{o.hour} + minutes{o.minute} + seconds{o.second} + microseconds{o.microsecond};
    if (size >= days{1})
        throw DateFormatFailure("offset " + text.slice(fields.offset_begin, fields.offset_end) +
                                " is not strictly between -24:00 and +24:00");
    return fields.offset_negative ? -size : size;
}

// Monday of week 1 is the Monday on or before 4 January.
sys_days week_date_day(const LastmodFields& fields)
{
    check_year(fields.year);
    const sys_days january_4{year{fields.year} / January / 4};
    // For 2025, 4 January is a Saturday, five days after Monday, so week 1 starts on 2024-12-30;
    // W45-5 adds 44 * 7 + 4 = 312 days and gives 2025-11-07.
    const sys_days week_1 = january_4 - (weekday{january_4} - Monday);
    const sys_days day = week_1 + days{(fields.week - 1) * 7 + fields.weekday - 1};
    // The day can leave the year it was named by: 9999-W52-6 falls on 1 January 10000.
    check_year(int{year_month_day{day}.year()});
    return day;
}

sys_days calendar_day(const LastmodFields& fields)
{
    check_year(fields.year);
    if (fields.month < 1 || fields.month > 12)
        throw DateFormatFailure("month " + padded(fields.month, 2) + " is outside 1..12");
    // The month has to be valid by now; the calendar gives its length, 29 for 2024-02 and 28 for
    // 2023-02.
    const year_month_day_last month_end{year{fields.year} / month(fields.month) / last};
    const int length = static_cast<int>(unsigned{month_end.day()});
    if (fields.day < 1 || fields.day > length)
        throw DateFormatFailure("day " + padded(fields.day, 2) + " is outside 1.." + std::to_string(length) + " for " +
                                padded(fields.year, 4) + "-" + padded(fields.month, 2));
    return sys_days{year{fields.year} / month(fields.month) / day(fields.day)};
}

// Hour 24 with nothing after it but zeros is midnight at the end of the day,
// that is 00:00:00 of the next one, as long as that day is still within 9999.
microseconds time_of_day(const ClockFields& t, sys_days date)
{
    // fraction_nonzero also sees digits past the microsecond: 24:00:00.0000001 has microsecond 0
    // and is still refused.
    const bool end_of_day = t.hour == 24 && t.minute == 0 && t.second == 0 && !t.fraction_nonzero;
    if (t.hour > 23 && !end_of_day)
        throw DateFormatFailure("hour " + padded(t.hour, 2) + " is outside 0..23");
    if (end_of_day && date == last_day)
        throw DateFormatFailure("hour 24 is outside 0..23 on 9999-12-31, which has no following day");
    if (t.minute > 59)
        throw DateFormatFailure("minute " + padded(t.minute, 2) + " is outside 0..59");
    if (t.second > 59)
        throw DateFormatFailure("second " + padded(t.second, 2) + " is outside 0..59");
    return hours{t.hour} + minutes{t.minute} + seconds{t.second} + microseconds{t.microsecond};
}

Instant within_range(Instant utc)
{
    if (utc < earliest_instant || utc > latest_instant)
        throw OtherFailure("date value out of range once moved to UTC");
    return utc;
}

}  // namespace

Instant parse_lastmod(std::string_view text)
{
    if (text.empty())
        throw DateFormatFailure("lastmodが空です");
    const PreparedLastmod prepared(text);
    const LastmodFields fields = read_lastmod_fields(prepared);
    const microseconds offset = offset_of(fields, prepared);
    const sys_days date = fields.week_date ? week_date_day(fields) : calendar_day(fields);
    // 07:08:09+09:00 on 2025-11-07 becomes 22:08:09 on 2025-11-06. The range is checked after the
    // shift, since a valid local time can leave it: 0001-01-01T00:00+01:00 falls in the year
    // before 1.
    return within_range(date + time_of_day(fields.time, date) - offset);
}

}  // namespace quillmere
