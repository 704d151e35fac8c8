/*
 * Feeds percent_decode a table of texts and compares each whole result. Escapes become bytes
 * before the UTF-8 check, so a raw \xE3 and the escapes %81%82 join into one character; bytes that
 * form no character become U+FFFD, and an incomplete escape stays as written.
 */
#include "url/percent_decode.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using quillmere::percent_decode;

TEST(PercentDecode, EscapesThenUtf8WithReplacement)
{
    const std::string fffd = "\uFFFD";
    struct Case {
        const char* name;
        std::string text;
        // A std::string with a length, since the NUL case expects three bytes and a C string would
        // end after "a".
        std::string decoded;
    };
    // A cut-off but valid start counts as one error: %F0%9F%98 gives one U+FFFD. In %ED%A0%80, A0
    // may not follow ED, so each byte fails alone and gives three.
    const Case cases[] = {
        {"upper-case escapes", "%E3%81%82", "\u3042"},
        {"lower-case escapes", "%e3%81%82", "\u3042"},
        {"four-byte sequence", "%F0%9F%98%80", "\U0001F600"},
        {"truncated sequence before a dot", "%E3%81.", fffd + "."},
        {"truncated sequence at the end", "%F0%9F%98", fffd},
        {"overlong slash", "%C0%AF", fffd + fffd},
        {"surrogate", "%ED%A0%80", fffd + fffd + fffd},
        {"above U+10FFFF", "%F4%90%80%80", fffd + fffd + fffd + fffd},
        {"lone continuation byte", "%80a", fffd + "a"},
        {"lead byte followed by ASCII", "%E3%41", fffd + "A"},
        {"raw invalid byte", "a\xFF" "b", "a" + fffd + "b"},
        {"raw and escaped halves join", "\xE3%81%82", "\u3042"},
        {"real U+FFFD stays", "\uFFFD", fffd},

        {"percent before an escape", "%%41", "%A"},
        {"one digit", "%2", "%2"},
        {"no hex digits", "%zz", "%zz"},
        {"percent at the end", "100%", "100%"},
        {"one hex digit then other", "%4g", "%4g"},
        {"plus stays", "a+b", "a+b"},
        {"splitting characters", "%2F%3F%23%3B%5C", "/?#;\\"},
        {"NUL", "a%00b", "a\0b"s},
        {"unencoded text stays", "a b/\u3042", "a b/\u3042"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(percent_decode(c.text), c.decoded);
    }
}
