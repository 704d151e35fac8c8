/*
 * Checks three UTF-8 readers: one decodes forward, one decodes backward, and one tells how many
 * bytes a single replacement covers in malformed text. Hand-written tables fix the known cases;
 * then, except on Windows, ICU's macros judge a large set of generated strings. The two decoders
 * report length 1 for malformed input, while a replacing step may be longer, so these lengths are
 * checked separately.
 */
#include "text/code_point.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <unicode/utf8.h>
#endif

using quillmere::code_point_at;
using quillmere::code_point_before;
using quillmere::replacing_step_at;

// The Unicode Standard's own example of maximal subparts, and sequences at
// the edges of its table of well-formed bytes.
TEST(CodePoint, StepsOverMaximalSubparts)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<size_t> steps;  // byte lengths of the replacing steps
    };
    // In the first case F1 80 80 is cut short by E1 and makes one step of 3, then E1 80 makes one
    // of 2 and C2 one of 1. After ED only 80 to 9F may follow, so in ED A0 80 each byte is its own
    // step. The letter b is written as an escape because it is a hex digit and would extend the
    // escape before it.
    const Case cases[] = {
        {"the standard's example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         {1, 3, 2, 1, 1, 1, 1, 1, 1, 1}},
        {"overlong two-byte slash", "\xC0\xAF", {1, 1}},
        {"surrogate", "\xED\xA0\x80", {1, 1, 1}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {1, 1, 1, 1}},
        {"truncated at the end", "\xF0\x9F\x98", {3}},
        {"lowest and highest four-byte", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {4, 4}},
        {"last before and first after the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<size_t> steps;
        // The step is read after the body has pushed it, and a length of 0 would keep the loop
        // from ending.
        for (size_t at = 0; at < c.text.size(); at += steps.back())
            steps.push_back(replacing_step_at(c.text, at).length);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST(CodePoint, DecodesForwardAndBackward)
{
    struct Case {
        const char* name;
        std::string text;
        char32_t value;  // 0 where the text is not one well-formed code point
    };
    const Case cases[] = {
        {"ASCII", "a", U'a'},
        {"two bytes", "\u00E9", U'\u00E9'},
        {"three bytes", "\u3042", U'\u3042'},
        {"four bytes", "\U0001F4BE", U'\U0001F4BE'},
        {"lone continuation byte", "\x80", 0},
        {"two code points", "ab", 0},
        {"lead with too many continuations", "\xC3\xA9\xA9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool one = c.value != 0;
        const auto forward = code_point_at(c.text, 0);
        const auto backward = code_point_before(c.text, c.text.size());
        // Both parts matter: "ab" decodes well in either direction, but with length 1 of 2, so it
        // is not one code point.
        EXPECT_EQ(forward.well_formed && forward.length == c.text.size(), one);
        EXPECT_EQ(backward.well_formed && backward.length == c.text.size(), one);
        if (one) {
            EXPECT_EQ(forward.value, c.value);
            EXPECT_EQ(backward.value, c.value);
        }
    }
}

#ifndef _WIN32
// Every string of up to four bytes drawn from the edges of each byte range
// of the well-formed table, stepped here and by ICU's macros.
TEST(CodePoint, AgreesWithIcuOnEveryByteClass)
{
    // Values on both sides of a boundary, such as 9F and A0, which divide the second bytes allowed
    // after ED and E0. With 24 values the rounds give 24 + 576 + 13824 + 331776 = 346200 strings.
    const unsigned char edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                   0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    // The empty string only seeds the first round and is not tested itself, since ICU's macros
    // need at least one byte to read.
    std::vector<std::string> texts = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const std::string& text : texts)
            for (unsigned char edge : edges)
                longer.push_back(text + static_cast<char>(edge));
        for (const std::string& text : longer) {
            const auto* s = reinterpret_cast<const uint8_t*>(text.data());
            const int32_t size = static_cast<int32_t>(text.size());
            int32_t next = 0, replacing = 0, previous = size;
            UChar32 c_next, c_replacing, c_previous;
            U8_NEXT(s, next, size, c_next);
            U8_NEXT_OR_FFFD(s, replacing, size, c_replacing);
            U8_PREV(s, 0, previous, c_previous);

            const auto forward = code_point_at(text, 0);
            const auto step = replacing_step_at(text, 0);
            const auto backward = code_point_before(text, text.size());
            ASSERT_EQ(forward.well_formed, c_next >= 0) << testing::PrintToString(text);
            // ICU's index can pass several bytes of a malformed sequence where code_point_at stays
            // at 1: for F0 90 80 the length is 1, and only the replacing step is 3.
            ASSERT_EQ(forward.length, forward.well_formed ? size_t(next) : 1) << testing::PrintToString(text);
            ASSERT_EQ(step.length, size_t(replacing)) << testing::PrintToString(text);
            ASSERT_EQ(backward.well_formed, c_previous >= 0) << testing::PrintToString(text);
            ASSERT_EQ(backward.length, backward.well_formed ? size_t(size - previous) : 1)
                << testing::PrintToString(text);
            if (forward.well_formed) {
                ASSERT_EQ(char32_t(c_next), forward.value);
            }
            if (backward.well_formed) {
                ASSERT_EQ(char32_t(c_previous), backward.value);
            }
        }
        texts = std::move(longer);
    }
}
#endif
