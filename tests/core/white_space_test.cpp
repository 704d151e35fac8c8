/*
 * Pins white space down to a closed set of code points, then checks trimming against it. The first
 * test compares the predicate with a written-out list over the whole Unicode range. The second
 * runs UTF-8 texts through strip and is_white_space_only and expects the two to agree.
 */
#include "text/white_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using quillmere::is_white_space;
using quillmere::strip;

TEST(WhiteSpace, ExactlyTheTwentyNineCodePoints)
{
    const char32_t members[] = {
        0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x1F, 0x20,
        0x85, 0xA0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
        0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F,
        0x205F, 0x3000,
    };
    int found = 0;
    // Plain numbers are passed, not encoded text, so the surrogate values D800 to DFFF are covered
    // too.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        bool expected = std::find(std::begin(members), std::end(members), c) != std::end(members);
        ASSERT_EQ(is_white_space(c), expected) << std::hex << "U+" << uint32_t(c);
        found += expected;
    }
    // A code point entered twice in the list would match only once in the loop and leave the count
    // below 29.
    EXPECT_EQ(found, 29);
}

TEST(WhiteSpace, Strip)
{
    struct Case {
        const char* name;
        std::string text;
        std::string stripped;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"nothing to strip", "2025-11-05", "2025-11-05"},
        {"indentation", "\n    2025-11-05\n  ", "2025-11-05"},
        {"inner space kept", " a b ", "a b"},
        {"ideographic space", "2025-11-05\u3000", "2025-11-05"},
        {"no-break space and NEL", "\u00A0\u0085x\u2029", "x"},
        {"zero-width space is not white space", "2025-11-05\u200B", "2025-11-05\u200B"},
        {"BOM is not white space", "\uFEFFx", "\uFEFFx"},
        {"MVS is not white space", "\u180Ex", "\u180Ex"},
        {"white space only", " \t\u3000\n", ""},
        {"non-ASCII kept", "\u3000あ\u3000", "あ"},
        {"undecodable bytes stop stripping", " \xE3\x80 ", "\xE3\x80"},
        {"overlong space is no space", "\xC0\xA0x", "\xC0\xA0x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(strip(c.text), c.stripped);
        // The empty text strips to nothing, so it must count as white space only as well.
        EXPECT_EQ(quillmere::is_white_space_only(c.text), c.stripped.empty());
    }
}
