/*
 * Checks how the text of a lastmod becomes an instant in UTC, which texts are refused and with
 * what words, and how an instant is written back. Each test walks a table of cases, with the
 * case's text as the trace, so a failure names its row. Expected instants come from utc. Refusals
 * go through failure_of, which turns the exception into a class and a reason that can be compared.
 * The accepted forms, the broken forms and the values out of range are kept in separate tables,
 * and the last test covers cutting to the second and formatting.
 */
#include "lastmod/lastmod.h"

#include "failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using namespace std::chrono;
using quillmere::DateFormatFailure;
using quillmere::Instant;
using quillmere::OtherFailure;
using quillmere::parse_lastmod;
using testing::HasSubstr;

namespace {

// The date has to exist, but the time of day is simply added as durations and not checked. What is
// left out is zero, so utc(2025, 11, 5) is midnight.
Instant utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0, int us = 0)
{
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} + microseconds{us};
}

// Takes the text with its quotes already on, because the choice of quotes and the escapes are
// themselves under test.
std::string not_iso(const std::string& quoted)
{
    return "not a valid ISO format string: " + quoted;
}

// Stands for the type of the exception: DateFormatFailure for a text or value that is refused,
// OtherFailure for a valid one whose instant cannot be held.
enum class Class { date_format, other };

// The class of the failure that parse_lastmod raises, with its reason.
std::pair<Class, std::string> failure_of(const std::string& text)
{
    // Only these two types are turned into a result. Any other exception passes through and fails
    // the test in GoogleTest.
    try {
        parse_lastmod(text);
    } catch (const DateFormatFailure& failure) {
        return {Class::date_format, failure.reason()};
    } catch (const OtherFailure& failure) {
        return {Class::other, failure.reason()};
    }
    // Reached only when nothing was thrown. ADD_FAILURE does not leave the function, so a pair is
    // still returned: date_format with an empty reason.
    ADD_FAILURE() << "accepted";
    return {};
}

}  // namespace

// One character after the date is the separator, whatever it is: in "2025-11-05107" it is the 1,
// and the hour is 07. So "2025-11-05+09:00" is nine in the morning and not an offset. A Z at the
// end is read as +00:00, which makes "2025-11-05Z" midnight; a Z further in is a separator like
// any other.
TEST(ParseLastmod, Accepts)
{
    // An offset is subtracted to reach UTC: 16:08:09+09:00 is 07:08:09. Its minutes may pass 59 as
    // long as the whole stays under a day: +05:99 is 6 h 39 min, so 07:08:09 becomes 00:29:09.
    // Fraction digits beyond the sixth are dropped, not rounded. Hour 24 moves to the next day
    // before the offset is applied, so 24:00+09:00 on the 5th is 15:00 on the 5th.
    struct Case {
        std::string text;
        Instant expected;
    };
    // Week 1 of 2025 begins on Monday 2024-12-30; 44 weeks on is 2025-11-03, and day 3 of week 45
    // is the 5th. Without a day the Monday is meant. In the compact form the number of digits left
    // decides: "2025W4521200" has 2 as separator and 1200 as time, since taking 2 as the day would
    // leave the odd "200". "2025W45350708" has day 3, separator 5 and time 0708.
    const Case cases[] = {
        // date forms
        {"2025-11-05", utc(2025, 11, 5)},
        {"20251105", utc(2025, 11, 5)},
        {"2025-11-05Z", utc(2025, 11, 5)},
        {"2025-11-05+00:00", utc(2025, 11, 5)},
        {"2024-02-29", utc(2024, 2, 29)},
        {"0001-01-01", utc(1, 1, 1)},
        {"2025-W45-3", utc(2025, 11, 5)},
        {"2025W453", utc(2025, 11, 5)},
        {"2025-W45", utc(2025, 11, 3)},
        {"2025W45", utc(2025, 11, 3)},
        {"2025-W01", utc(2024, 12, 30)},
        {"2026-W53", utc(2026, 12, 28)},
        {"2026-W53-7", utc(2027, 1, 3)},
        {"2020-W53-1", utc(2020, 12, 28)},  // a leap year that begins on a Wednesday
        {"9999-W52-5", utc(9999, 12, 31)},
        // week dates running into the time of day
        {"2025-W45-07:08", utc(2025, 11, 3, 7, 8)},
        {"2025-W45-3T07", utc(2025, 11, 5, 7)},
        {"2025-W45-3+09:00", utc(2025, 11, 5, 9)},
        {"2025W4521200", utc(2025, 11, 3, 12)},
        {"2025W45350708", utc(2025, 11, 5, 7, 8)},
        {"2025W453T0708", utc(2025, 11, 5, 7, 8)},
        // separators
        {"2025-11-05T07:08:09", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05 07:08:09", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05t07:08:09", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05\u300007:08:09", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05あ07", utc(2025, 11, 5, 7)},
        {"2025-11-05\xff" "07", utc(2025, 11, 5, 7)},
        {"2025-11-05107", utc(2025, 11, 5, 7)},
        {"2025-11-05Z07:08", utc(2025, 11, 5, 7, 8)},
        {"2025-11-05+09:00", utc(2025, 11, 5, 9)},
        {"2025-11-05-05:00", utc(2025, 11, 5, 5)},
        // times of day and fractions
        {"2025-11-05T07", utc(2025, 11, 5, 7)},
        {"2025-11-05T0708", utc(2025, 11, 5, 7, 8)},
        {"2025-11-05T070809", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05T07:08:09,5", utc(2025, 11, 5, 7, 8, 9, 500000)},
        {"2025-11-05T070809.25", utc(2025, 11, 5, 7, 8, 9, 250000)},
        {"2025-11-05T07:08:09.999999Z", utc(2025, 11, 5, 7, 8, 9, 999999)},
        {"2025-11-05T07:08:09,9999999", utc(2025, 11, 5, 7, 8, 9, 999999)},
        {"2025-11-05T070809123", utc(2025, 11, 5, 7, 8, 9, 123000)},
        {"9999-12-31T23:59:59.999999", utc(9999, 12, 31, 23, 59, 59, 999999)},
        // hour 24 is the midnight that ends the day
        {"2025-11-05T24", utc(2025, 11, 6)},
        {"2025-12-31T24:00:00.000", utc(2026, 1, 1)},
        {"2025-11-05T24:00+09:00", utc(2025, 11, 5, 15)},
        // offsets
        {"2025-11-05T16:08:09+09:00", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05T16:08:09+0900", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05T16:08:09+09", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05T02:08:09-05:00", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05T01:00:00+09:00", utc(2025, 11, 4, 16)},
        {"2025-11-05T07:08:09-00:00", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05T07:08:09+05:99", utc(2025, 11, 5, 0, 29, 9)},
        {"2025-11-05T23:59+23:59", utc(2025, 11, 5)},
        {"2025-11-05T16:08:09+09:00:00.5", utc(2025, 11, 5, 7, 8, 8, 500000)},
        {"2025-11-05T07:08:09+00:00:00.5", utc(2025, 11, 5, 7, 8, 8, 500000)},
        {"2025-11-05T07:08:09-090000", utc(2025, 11, 5, 16, 8, 9)},
        {"2025-11-05T07:08:09.5+09:00", utc(2025, 11, 4, 22, 8, 9, 500000)},
        {"0001-01-01T00:00:00-01:00", utc(1, 1, 1, 1)},
        {"9999-12-31T23:59:59", utc(9999, 12, 31, 23, 59, 59)},
        // one stray character before the offset
        {"2025-11-05T07:08:09 +09:00", utc(2025, 11, 4, 22, 8, 9)},
        {"2025-11-05T07:08:09 Z", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05T07\u3000-01", utc(2025, 11, 5, 8)},
        // white space around the value
        {"\n    2025-11-05T07:08:09Z\n  ", utc(2025, 11, 5, 7, 8, 9)},
        {"2025-11-05\u3000", utc(2025, 11, 5)},
        {"2025-11-05T07:08:09Z ", utc(2025, 11, 5, 7, 8, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A refusal is caught for each row, so it is reported with its reason and the remaining
        // rows still run.
        try {
            EXPECT_EQ(parse_lastmod(c.text), c.expected);
        } catch (const quillmere::Failure& failure) {
            ADD_FAILURE() << failure.reason();
        }
    }
}

// A near miss of an accepted form is refused whole; nothing is read as far as it goes. Week 53
// exists only in long years, so 2025-W53 is refused where 2026-W53 passes.
TEST(ParseLastmod, RefusesTheForm)
{
    // The message quotes the text as it stands after the outer white space is gone and a final Z
    // has become +00:00: "2025/11/05Z" shows as '2025/11/05+00:00'. White space alone therefore
    // shows as '', while a text that was empty from the start has a reason of its own.
    struct Case {
        std::string text;
        std::string reason;
    };
    // Quotes are single unless the text holds a single quote and no double one. Tabs, control
    // characters and bytes that are not UTF-8 are escaped, while other characters, even the
    // zero-width space, stand as they are. The row with a NUL gives its length of 11, because a
    // string built from the bare literal would stop before the NUL.
    const Case cases[] = {
        {"", "lastmodが空です"},
        {" \n\u3000", not_iso("''")},
        // reduced, ordinal and other dates
        {"2025", not_iso("'2025'")},
        {"2025-11", not_iso("'2025-11'")},
        {"202511", not_iso("'202511'")},
        {"2025-309", not_iso("'2025-309'")},
        {"2025309", not_iso("'2025309'")},
        {"25-11-05", not_iso("'25-11-05'")},
        {"+2025-11-05", not_iso("'+2025-11-05'")},
        {"02025-11-05", not_iso("'02025-11-05'")},
        {"2025-11-5", not_iso("'2025-11-5'")},
        {"2025-1105", not_iso("'2025-1105'")},
        {"202511-05", not_iso("'202511-05'")},
        {"2025/11/05Z", not_iso("'2025/11/05+00:00'")},
        {"2025.11.05", not_iso("'2025.11.05'")},
        {"２０２５-11-05", not_iso("'２０２５-11-05'")},
        {"2025-w45", not_iso("'2025-w45'")},
        {"2025-W00", not_iso("'2025-W00'")},
        {"2025-W53", not_iso("'2025-W53'")},
        {"2025W530", not_iso("'2025W530'")},
        {"2025-W45-0", not_iso("'2025-W45-0'")},
        {"2025-W45-8", not_iso("'2025-W45-8'")},
        {"2025-W45-", not_iso("'2025-W45-'")},
        {"2025-11-05\u200B", not_iso("'2025-11-05\u200B'")},
        // separator and time of day
        {"2025-11-05T", not_iso("'2025-11-05T'")},
        {"2025-11-05  07:08", not_iso("'2025-11-05  07:08'")},
        {"2025-11-05T7:08", not_iso("'2025-11-05T7:08'")},
        {"2025-11-05T0", not_iso("'2025-11-05T0'")},
        {"2025-11-05T070", not_iso("'2025-11-05T070'")},
        {"2025-11-05T07080", not_iso("'2025-11-05T07080'")},
        {"2025-11-05T0708091", not_iso("'2025-11-05T0708091'")},
        {"2025-11-05T07:0809", not_iso("'2025-11-05T07:0809'")},
        {"2025-11-05T0708:09", not_iso("'2025-11-05T0708:09'")},
        {"2025-11-05T07:", not_iso("'2025-11-05T07:'")},
        {"2025-11-05T-05:00", not_iso("'2025-11-05T-05:00'")},
        {"2025-11-05T07:08:09z", not_iso("'2025-11-05T07:08:09z'")},
        {"2025-11-05T07:08:09x", not_iso("'2025-11-05T07:08:09x'")},
        // fractions
        {"2025-11-05T07:08:09.", not_iso("'2025-11-05T07:08:09.'")},
        {"2025-11-05T07:08:09.5a", not_iso("'2025-11-05T07:08:09.5a'")},
        {"2025-11-05T07.5", not_iso("'2025-11-05T07.5'")},
        {"2025-11-05T07:08.5", not_iso("'2025-11-05T07:08.5'")},
        {"2025-11-05T07:08:09:10", not_iso("'2025-11-05T07:08:09:10'")},
        {"2025-11-05T07:08:09.+09:00", not_iso("'2025-11-05T07:08:09.+09:00'")},
        // offsets
        {"2025-11-05T07:08:09+9", not_iso("'2025-11-05T07:08:09+9'")},
        {"2025-11-05T07:08:09+090", not_iso("'2025-11-05T07:08:09+090'")},
        {"2025-11-05T07:08:09+9:00", not_iso("'2025-11-05T07:08:09+9:00'")},
        {"2025-11-05T07:08:09+", not_iso("'2025-11-05T07:08:09+'")},
        {"2025-11-05T07:08:09+09:00x", not_iso("'2025-11-05T07:08:09+09:00x'")},
        {"2025-11-05T07:08:09+09.5", not_iso("'2025-11-05T07:08:09+09.5'")},
        {"2025-11-05T07:08:09+09:00.5", not_iso("'2025-11-05T07:08:09+09:00.5'")},
        {"2025-11-05T07:08:09+0900.5", not_iso("'2025-11-05T07:08:09+0900.5'")},
        {"2025-11-05T07:08:09+09:00:00:00", not_iso("'2025-11-05T07:08:09+09:00:00:00'")},
        {"2025-11-05T07:08:09+09000012", not_iso("'2025-11-05T07:08:09+09000012'")},
        {"2025-11-05T07:08:09\u221209:00", not_iso("'2025-11-05T07:08:09\u221209:00'")},
        {"2025-11-05T07:08:09\uFF0B09:00", not_iso("'2025-11-05T07:08:09\uFF0B09:00'")},
        {"2025-11-05T07:08:09Z+09:00", not_iso("'2025-11-05T07:08:09Z+09:00'")},
        {"2025-11-05T07:08:09+09:00Z", not_iso("'2025-11-05T07:08:09+09:00+00:00'")},
        // the stray character: only one, and only without a fraction
        {"2025-11-05T07:08:09  +09:00", not_iso("'2025-11-05T07:08:09  +09:00'")},
        {"2025-11-05T07:08:09.5 +09:00", not_iso("'2025-11-05T07:08:09.5 +09:00'")},
        // how the text is quoted
        {"it's", not_iso("\"it's\"")},
        {"\"it's\"", not_iso("'\"it's\"'")},
        {"2025-11-05\t\t07\x01", not_iso("'2025-11-05\\t\\t07\\x01'")},
        {"2025-11-05\xff\xfe", not_iso("'2025-11-05\\xff\\xfe'")},
        {std::string("2025-11-05\0", 11), not_iso("'2025-11-05\\x00'")},
        {"２０２５年\u0085x", not_iso("'２０２５年\\x85x'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Class and reason are compared as one pair, and the reason in full, so a change of
        // wording or escaping shows here.
        EXPECT_EQ(failure_of(c.text), std::make_pair(Class::date_format, c.reason));
    }
}

// These texts have a valid form but name a value that does not exist or cannot be held. Digits
// that would be dropped still count: 24:00:00.0000001 is past midnight and refused, though its
// seventh digit would not reach the instant.
TEST(ParseLastmod, RefusesValuesOutOfRange)
{
    struct Case {
        std::string text;
        Class failure;
        // Needs only to occur in the message, so the later rows can give just its beginning.
        std::string reason;
    };
    // The order of the checks is form, offset, year, month, day, hour, minute. That is why
    // "2025-13-05T07:08:09+24:00" complains of the offset and not of month 13. An offset is judged
    // by its sum, so -23:60 is a full day and refused. The last rows pass these checks and fail on
    // the way to UTC: 0001-01-01T00:00:00+01:00 would fall an hour before year 1.
    const Case cases[] = {
        {"0000-01-01", Class::date_format, "year 0 is outside 1..9999"},
        {"0000-W01", Class::date_format, "year 0 is outside 1..9999"},
        {"9999-W52-6", Class::date_format, "year 10000 is outside 1..9999"},
        {"2025-00-10", Class::date_format, "month 00 is outside 1..12"},
        {"2025-13-05", Class::date_format, "month 13 is outside 1..12"},
        {"2025-02-29", Class::date_format, "day 29 is outside 1..28 for 2025-02"},
        {"2025-04-31", Class::date_format, "day 31 is outside 1..30 for 2025-04"},
        {"2025-11-00", Class::date_format, "day 00 is outside 1..30 for 2025-11"},
        {"2025-11-05T25", Class::date_format, "hour 25 is outside 0..23"},
        {"2025-11-05T24:30", Class::date_format, "hour 24 is outside 0..23"},
        {"2025-11-05T24:00:00.0000001", Class::date_format, "hour 24 is outside 0..23"},
        {"9999-12-31T24:00", Class::date_format, "hour 24 is outside 0..23 on 9999-12-31"},
        {"2025-11-05T23:60", Class::date_format, "minute 60 is outside 0..59"},
        {"2025-11-05T23:59:60", Class::date_format, "second 60 is outside 0..59"},
        {"2025-11-05T07:08:09+24:00", Class::date_format, "offset +24:00 is not strictly between -24:00 and +24:00"},
        {"2025-11-05T07:08:09-23:60", Class::date_format, "offset -23:60 is not strictly"},
        {"2025-11-05T07:08:09+99:99:99.9", Class::date_format, "offset +99:99:99.9 is not strictly"},
        // the first broken rule names the failure
        {"2025-13-05T07:08:09+24:00x", Class::date_format, not_iso("'2025-13-05T07:08:09+24:00x'")},
        {"2025-13-05T07:08:09+24:00", Class::date_format, "offset +24:00"},
        {"0000-13-32T25:61:61", Class::date_format, "year 0"},
        {"2025-13-32", Class::date_format, "month 13"},
        {"2025-02-30T25", Class::date_format, "day 30"},
        {"2025-11-05T24:60:60", Class::date_format, "hour 24"},
        {"2025-11-05T23:60:60", Class::date_format, "minute 60"},
        // leaving the range of instants on the way to UTC
        {"0001-01-01T00:00:00+01:00", Class::other, "date value out of range"},
        {"9999-12-31T23:59:59-00:01", Class::other, "date value out of range"},
        {"9999-12-31T23:59:59.999999-00:00:00.000001", Class::other, "date value out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [failure, reason] = failure_of(c.text);
        EXPECT_EQ(failure, c.failure);
        // If the text was accepted after all, the reason is empty and this fails as well.
        EXPECT_THAT(reason, HasSubstr(c.reason));
    }
}

// Both functions cut towards the earlier second and do not round: 09.999999 stays 09, and the last
// instant of 9999 does not spill into year 10000.
TEST(WholeSecondAndFormat, DropTheFraction)
{
    struct Case {
        Instant dt;
        Instant whole;
        std::string text;
    };
    // The 1969 row lies half a second before the epoch, where the count is negative. Cutting
    // towards zero would give 1970-01-01T00:00:00. The row for year 999 checks that the year is
    // padded to four digits.
    const Case cases[] = {
        {utc(2025, 11, 5, 7, 8, 9, 750000), utc(2025, 11, 5, 7, 8, 9), "2025-11-05T07:08:09Z"},
        {utc(2025, 11, 5, 7, 8, 9, 999999), utc(2025, 11, 5, 7, 8, 9), "2025-11-05T07:08:09Z"},
        {utc(1969, 12, 31, 23, 59, 59, 500000), utc(1969, 12, 31, 23, 59, 59), "1969-12-31T23:59:59Z"},
        {utc(1, 1, 1), utc(1, 1, 1), "0001-01-01T00:00:00Z"},
        {utc(999, 2, 3, 4, 5, 6, 1), utc(999, 2, 3, 4, 5, 6), "0999-02-03T04:05:06Z"},
        {utc(9999, 12, 31, 23, 59, 59, 999999), utc(9999, 12, 31, 23, 59, 59), "9999-12-31T23:59:59Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(quillmere::whole_second(c.dt), c.whole);
        // Given the instant with its fraction, not the whole second, so the formatter has to drop
        // the fraction itself.
        EXPECT_EQ(quillmere::format_utc_z(c.dt), c.text);
    }
}
