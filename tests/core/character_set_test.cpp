// The character sets a document may declare, looked up by name in the
// platform's converter: ICU on POSIX systems, on Windows the system's code
// pages through a table of their names. Both must agree on each set's kind
// and on what its bytes stand for.
#include "platform/character_set.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmere {
namespace {

TEST(CharacterSet, KnowsEachSetByItsUsualNames)
{
    struct Case {
        const char* name;
        unsigned char byte;
        int code_point;
    };
    const Case cases[] = {
        {"windows-1252", 0x80, 0x20AC},
        {"WINDOWS-1252", 0x9F, 0x0178},
        {"cp1250", 0x8A, 0x0160},
        {"windows-874", 0xDF, 0x0E3F},
        {"latin1", 0xE9, 0x00E9},
        {"latin2", 0xA1, 0x0104},
        {"ISO-8859-2", 0xA2, 0x02D8},
        {"latin3", 0xA1, 0x0126},
        {"latin4", 0xA2, 0x0138},
        {"iso-8859-5", 0xB0, 0x0410},
        {"iso-8859-6", 0xC7, 0x0627},
        {"iso-8859-7", 0xC1, 0x0391},
        {"iso-8859-8", 0xE0, 0x05D0},
        {"latin5", 0xD0, 0x011E},
        {"iso-8859-13", 0xD0, 0x0160},
        {"latin-9", 0xA4, 0x20AC},
        {"koi8-r", 0xC1, 0x0430},
        {"koi8-u", 0xA4, 0x0454},
        {"ibm437", 0xB0, 0x2591},
        {"cp437", 0x80, 0x00C7},
        {"ibm850", 0x9B, 0x00F8},
        {"cp866", 0x80, 0x0410},
        {"macintosh", 0x80, 0x00C4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharacterSet set = platform_character_set(c.name);
        ASSERT_EQ(set.kind, CharacterSetKind::single_byte);
        EXPECT_EQ(set.map[c.byte], c.code_point);
        EXPECT_EQ(set.map['a'], 'a');
    }
}

// The number by which the reader finds the bytes a Windows code page leaves
// undefined; the ISO sets have none there.
TEST(CharacterSet, GivesTheWindowsCodePageOfTheWindowsSets)
{
    struct Case {
        const char* name;
        int code_page;
    };
    const Case cases[] = {
        {"windows-1250", 1250}, {"cp1251", 1251}, {"Windows-1252", 1252}, {"windows-1253", 1253},
        {"windows-1254", 1254}, {"windows-1255", 1255}, {"windows-1256", 1256}, {"windows-1257", 1257},
        {"cp1258", 1258},       {"windows-874", 874},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform_character_set(c.name).code_page, c.code_page);
    }
}

TEST(CharacterSet, TellsMultiByteSetsFromUnknownNames)
{
    struct Case {
        const char* name;
        CharacterSetKind kind;
    };
    const Case cases[] = {
        {"shift_jis", CharacterSetKind::multi_byte}, {"Shift_JIS", CharacterSetKind::multi_byte},
        {"euc-jp", CharacterSetKind::multi_byte},    {"iso-2022-jp", CharacterSetKind::multi_byte},
        {"gb18030", CharacterSetKind::multi_byte},   {"big5", CharacterSetKind::multi_byte},
        {"euc-kr", CharacterSetKind::multi_byte},    {"utf-32", CharacterSetKind::multi_byte},
        {"no-such-set", CharacterSetKind::unknown},  {"windows-125", CharacterSetKind::unknown},
        {"windows-12520", CharacterSetKind::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform_character_set(c.name).kind, c.kind);
    }
}

}  // namespace
}  // namespace quillmere
