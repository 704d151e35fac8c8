/*
 * Splits a lastmod text into fields in one pass from left to right, with at_ as the position the
 * reading methods share and move. read takes the date, then one separator and the time part if
 * anything is left. Date and time each choose between the form with marks and the one without, so
 * 20251107T07:08 is read too. Whatever does not fit ends in refuse, which throws. Apart from the
 * week and weekday, ranges are left to the caller: month 13 passes here.
 */
#include "lastmod/lastmod_grammar.h"

#include <chrono>

#include "failure.h"
#include "text/quoted_text.h"

namespace quillmere {

namespace {

using namespace std::chrono;

bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }
bool is_sign(int byte) { return byte == '+' || byte == '-'; }
bool is_fraction_mark(int byte) { return byte == '.' || byte == ','; }

// A year has 53 weeks when it starts on a Thursday, as 2026 does, or on a Wednesday in a leap
// year, as 2020; 2025 starts on a Wednesday without being a leap year and has 52.
int weeks_in(int week_year)
{
    const year y{week_year};
    const weekday new_year{sys_days{y / January / 1}};
    return new_year == Thursday || (y.is_leap() && new_year == Wednesday) ? 53 : 52;
}

class LastmodReader {
public:
    explicit LastmodReader(const PreparedLastmod& text) : text_(text) {}

    LastmodFields read()
    {
        read_date();
        if (!at_end()) {
            // Any one character will do, and its whole length is passed so that one of several
            // bytes is not split.
            at_ += text_.code_point_length_at(at_);  // the separator
            read_time_part();
        }
        return fields_;
    }

private:
    // How far the clock was read, which decides on the fraction: none before the seconds, and
    // digits without a mark only after basic_seconds.
    enum class ClockEnd { before_seconds, extended_seconds, basic_seconds };

    void read_date()
    {
        fields_.year = digits(4);
        if (skip('-')) {
            fields_.week_date = skip('W');
            if (fields_.week_date)
                read_extended_week();
            else
                read_extended_calendar_date();
        } else if (skip('W')) {
            fields_.week_date = true;
            read_basic_week();
        } else {
            read_basic_calendar_date();
        }
    }

    void read_extended_calendar_date()
    {
        fields_.month = digits(2);
        expect('-');
        fields_.day = digits(2);
    }

    void read_basic_calendar_date()
    {
        fields_.month = digits(2);
        fields_.day = digits(2);
    }

    // A hyphen followed by a digit and then another digit starts a time of day
    // (2025-W45-07:08), so that hyphen is the separator, not the weekday's.
    void read_extended_week()
    {
        fields_.week = digits(2);
        if (next_is('-') && !is_digit(text_.byte_at(at_ + 2))) {
            ++at_;
            fields_.weekday = digits(1);
        }
        check_week();
    }

    // Digits run on from the week number into the time of day; an even count
    // of digits must remain for the time, which decides whether the first
    // digit is the weekday or the separator.
    void read_basic_week()
    {
        fields_.week = digits(2);
        const std::size_t run = digit_run();
        // After W45, 30708 has five digits: 3 is the separator and 0708 the time. 330708 has six:
        // the first 3 is the weekday, the second the separator. A single digit is the weekday.
        if (run == 1 || (run > 0 && run % 2 == 0))
            fields_.weekday = digits(1);
        check_week();
    }

    void check_week()
    {
        if (fields_.week < 1 || fields_.week > weeks_in(fields_.year))
            refuse();
        // Where no weekday was read, the field's initial value goes through this test.
        if (fields_.weekday < 1 || fields_.weekday > 7)
            refuse();
    }

    void read_time_part()
    {
        if (at_end())
            refuse();
        const ClockEnd end = read_clock(fields_.time);
        // A stray character is let pass only where no fraction was read: 07:08:09.5 +09:00 is
        // refused by the at_end test below.
        if (!read_time_fraction(end))
            skip_stray_character();
        if (is_sign(text_.byte_at(at_)))
            read_offset();
        if (!at_end())
            refuse();
    }

    ClockEnd read_clock(ClockFields& clock)
    {
        clock.hour = digits(2);
        if (skip(':')) {
            clock.minute = digits(2);
            if (!skip(':'))
                return ClockEnd::before_seconds;
            clock.second = digits(2);
            return ClockEnd::extended_seconds;
        }
        // With no colon after the hour, the next digits decide: 07, 0708 and 070809 are all
        // accepted.
        if (!is_digit(text_.byte_at(at_)))
            return ClockEnd::before_seconds;
        clock.minute = digits(2);
        if (!is_digit(text_.byte_at(at_)))
            return ClockEnd::before_seconds;
        clock.second = digits(2);
        return ClockEnd::basic_seconds;
    }

    bool read_time_fraction(ClockEnd end)
    {
        if (end == ClockEnd::before_seconds)
            return false;
        if (is_fraction_mark(text_.byte_at(at_))) {
            ++at_;
            read_fraction_digits(fields_.time);
            return true;
        }
        // 070809123 is 07:08:09.123; a single digit more, as in 0708091, is no fraction and is
        // refused as left over.
        if (end == ClockEnd::basic_seconds && digit_run() >= 2) {
            read_fraction_digits(fields_.time);
            return true;
        }
        return false;
    }

    // One character between a time of day and its offset is let pass
    // (07:08:09 +09:00). Characters that could belong to the time or the
    // offset are not, nor a Z, which must not stand inside a time part.
    void skip_stray_character()
    {
        const int byte = text_.byte_at(at_);
        if (byte < 0 || is_digit(byte) || is_sign(byte) || is_fraction_mark(byte))
            return;
        if (byte == ':' || byte == 'Z' || byte == 'z')
            return;
        const std::size_t after = at_ + text_.code_point_length_at(at_);
        // Passed only with a sign after it; otherwise at_ stays put and the caller refuses the
        // rest.
        if (is_sign(text_.byte_at(after)))
            at_ = after;
    }

    void read_offset()
    {
        fields_.has_offset = true;
        fields_.offset_begin = at_;
        fields_.offset_negative = text_.byte_at(at_) == '-';
        ++at_;
        // An offset's fraction needs its mark, unlike that of a time.
        if (read_clock(fields_.offset) != ClockEnd::before_seconds && is_fraction_mark(text_.byte_at(at_))) {
            ++at_;
            read_fraction_digits(fields_.offset);
        }
        fields_.offset_end = at_;
    }

    // Only the first six digits count, as microseconds; later ones are cut
    // off, never rounded.
    void read_fraction_digits(ClockFields& clock)
    {
        const std::size_t run = digit_run();
        if (run == 0)
            refuse();
        // scale reaches 0 after six digits, so later ones add nothing but still set
        // fraction_nonzero: .1234567 gives 123456.
        int scale = 100000;
        for (std::size_t i = 0; i < run; ++i) {
            const int digit = text_.byte_at(at_ + i) - '0';
            clock.microsecond += digit * scale;
            clock.fraction_nonzero = clock.fraction_nonzero || digit != 0;
            scale /= 10;
        }
        at_ += run;
    }

    int digits(std::size_t count)
    {
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const int byte = text_.byte_at(at_);
            if (!is_digit(byte))
                refuse();
            value = value * 10 + (byte - '0');
            ++at_;
        }
        return value;
    }

    std::size_t digit_run() const
    {
        std::size_t end = at_;
        // There is no test for the end here: the loop relies on byte_at giving no digit past it.
        while (is_digit(text_.byte_at(end)))
            ++end;
        return end - at_;
    }

    bool at_end() const { return at_ >= text_.size(); }
    bool next_is(char c) const { return text_.byte_at(at_) == static_cast<unsigned char>(c); }

    bool skip(char c)
    {
        if (!next_is(c))
            return false;
        ++at_;
        return true;
    }

    void expect(char c)
    {
        if (!skip(c))
            refuse();
    }

    [[noreturn]] void refuse() const
    {
        throw DateFormatFailure("not a valid ISO format string: " + quoted_text(text_.to_string()));
    }

    const PreparedLastmod& text_;
    // Not reset by read, so a reader serves for one read.
    std::size_t at_ = 0;
    LastmodFields fields_;
};

}  // namespace

LastmodFields read_lastmod_fields(const PreparedLastmod& text)
{
    return LastmodReader(text).read();
}

}  // namespace quillmere
