// Reads a prepared lastmod text into its written fields, checking the form
// but not the ranges of the fields (those are the caller's, in a set order).
//
//   value     = date [ separator time-part ]
//   date      = YYYY "-" MM "-" DD | YYYYMMDD        a hyphen as 5th character
//             | YYYY "-W" ww [ "-" D ] | YYYY "W" ww [ D ]   selects the extended forms
//   separator = any one code point
//   time-part = clock [ fraction ] [ offset ] | clock stray offset
//   clock     = hh [ ":" mm [ ":" ss ] ] | hh [ mm [ ss ] ]
//   fraction  = ( "." | "," ) digit+      after the seconds only; after basic
//             | digit digit+              seconds also two or more digits as they are
//   stray     = one character other than a digit, sign, ".", ",", ":", "Z" or "z"
//   offset    = ( "+" | "-" ) clock [ ( "." | "," ) digit+ ]   nothing may follow
#pragma once

#include <cstddef>

#include "lastmod/prepared_lastmod.h"

namespace quillmere {

struct ClockFields {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;            // the first six digits of the fraction
    bool fraction_nonzero = false;  // any digit of the fraction, the seventh on included
};

struct LastmodFields {
    int year = 0;
    bool week_date = false;
    int month = 1;    // calendar dates
    int day = 1;
    int week = 1;     // week dates, already checked against the year
    int weekday = 1;
    ClockFields time;
    bool has_offset = false;
    bool offset_negative = false;
    ClockFields offset;
    std::size_t offset_begin = 0;  // where the offset is written in the prepared text
    std::size_t offset_end = 0;
};

// Throws DateFormatFailure quoting the prepared text when the form is broken
// or a week number or weekday is out of range.
LastmodFields read_lastmod_fields(const PreparedLastmod& text);

}  // namespace quillmere
