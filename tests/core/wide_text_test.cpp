// The conversions between the core's UTF-8 and Windows' UTF-16, which only
// the Windows build has: text that is not well-formed on one side names no
// file on the other, so it is refused, never repaired or cut short.
#ifdef _WIN32

#include "platform/wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace quillmere {
namespace {

// On Windows std::system_category holds Win32 error codes. Comparing error_code objects checks the
// category as well as the number.
const std::error_code not_unicode{ERROR_NO_UNICODE_TRANSLATION, std::system_category()};

TEST(WideText, WellFormedTextConvertsBothWays)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::wstring utf16;
    };
    // Code points above U+FFFF become a pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits
    // give D83D and lower ten DE00. The NUL case passes its length, since a bare literal would end
    // at the NUL.
    const Case cases[] = {
        {"empty", "", L""},
        {"ASCII", "a/b\\c.html", L"a/b\\c.html"},
        {"two-byte", "caf\xC3\xA9", L"caf\u00E9"},
        {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC", L"\u65E5\u672C"},
        {"last of the basic plane", "\xEF\xBF\xBF", L"\uFFFF"},
        {"first beyond it, a pair", "\xF0\x90\x80\x80", L"\xD800\xDC00"},
        {"last code point", "\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},
        {"emoji among text", "a\xF0\x9F\x98\x80z", L"a\xD83D\xDE00z"},
        {"NUL inside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stale text shows a conversion that appends, or that leaves its output alone when the
        // input is empty.
        std::wstring wide = L"left over";
        EXPECT_FALSE(to_wide(c.utf8, wide));
        EXPECT_EQ(wide, c.utf16);
        std::string utf8 = "left over";
        EXPECT_FALSE(to_utf8(c.utf16, utf8));
        EXPECT_EQ(utf8, c.utf8);
    }
}

TEST(WideText, RefusesUtf8ThatIsNotWellFormed)
{
    struct Case {
        const char* name;
        std::string utf8;
    };
    // F4 90 80 80 would decode to 0x110000, one past the last code point. The final literal is
    // split because b is a hex digit and would otherwise join the \xFF escape.
    const Case cases[] = {
        {"lone continuation byte", "a\x80"},
        {"sequence cut short", "\xE6\x97"},
        {"sequence cut short before ASCII", "\xE6\x97z"},
        {"overlong NUL", "\xC0\x80"},
        {"overlong slash", "\xE0\x80\xAF"},
        {"encoded high surrogate", "\xED\xA0\x80"},
        {"encoded low surrogate", "\xED\xB0\x80"},
        {"beyond the last code point", "\xF4\x90\x80\x80"},
        {"byte never used", "a\xFF" "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring wide;
        // Only the returned error is checked; what the output holds after a refusal is left open.
        EXPECT_EQ(to_wide(c.utf8, wide), not_unicode);
    }
}

TEST(WideText, RefusesUtf16WithAnUnpairedSurrogate)
{
    struct Case {
        const char* name;
        std::wstring utf16;
    };
    // A high surrogate (D800 to DBFF) counts only when a low one (DC00 to DFFF) follows directly.
    const Case cases[] = {
        {"lone high surrogate", L"\xD800"},
        {"lone low surrogate", L"a\xDC00"},
        {"pair in the wrong order", L"\xDC00\xD800"},
        {"high surrogate at the end", L"abc\xDBFF"},
        {"high surrogate before a letter", L"\xD83Dz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string utf8;
        EXPECT_EQ(to_utf8(c.utf16, utf8), not_unicode);
    }
}

}  // namespace
}  // namespace quillmere

#endif
