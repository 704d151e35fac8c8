/*
 * Runs whole XML documents through parse_document or read_document and compares what comes back:
 * the element tree with its texts and attributes, or the reason carried by a ReadFailure. Several
 * tests are tables of byte strings, with SCOPED_TRACE naming the row that failed. Tests that
 * expect nothing but refusals call ADD_FAILURE right after the read, because a document accepted
 * without an exception would otherwise pass unnoticed. Reasons are compared in full, positions
 * included, except for the entity bomb, where only the beginning is fixed.
 */
#include "document_test_support.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "xml/xml_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quillmere {
namespace {

using testing::fixture_path;

// Lays UTF-16 code units out as bytes in the order asked for: U+65E5 gives 65 E5 big-endian and E5
// 65 little-endian. No byte order mark is added, so a caller that wants one puts U+FEFF first in
// the text.
std::string utf16(std::u16string_view text, bool big_endian)
{
    std::string bytes;
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

TEST(XmlReader, HoldsTheTreeAsResolved)
{
    // The character reference inside e is expanded when the entity is declared, which makes its
    // replacement text E&amp; and the result of &e; in content E&. The trailing line end after the
    // root must not turn up as the root's tail.
    const SitemapDocument document = parse_document(
        "<?xml version='1.0'?>\r\n"
        "<!DOCTYPE r [<!ENTITY e 'E&#38;amp;'><!ATTLIST i d CDATA 'dv' o CDATA 'ov'>]>\r\n"
        "<r xmlns='urn:r' xmlns:p='urn:p'>a&e;<!-- c -->b<?pi?>\r\nc\rd"
        "<p:i o='own' p:a='x\r\n  y&#9;z\tw'><![CDATA[<&>]]></p:i>tail&#x3000;</r>\r\n");
    const XmlElement root = document.root();
    EXPECT_EQ(root.namespace_uri(), "urn:r");
    EXPECT_EQ(root.local_name(), "r");
    // CR LF and a lone CR both arrive as one LF. The comment and the processing instruction leave
    // no break, so the pieces around them join into a single text that runs up to the first child.
    EXPECT_EQ(root.text(), "aE&b\nc\nd");
    EXPECT_EQ(root.tail(), "");
    // The two xmlns declarations bind namespaces and do not count as attributes.
    EXPECT_EQ(root.attribute_count(), 0u);

    const XmlElement item = root.first_child();
    EXPECT_EQ(item.namespace_uri(), "urn:p");
    EXPECT_EQ(item.local_name(), "i");
    EXPECT_EQ(item.text(), "<&>");
    EXPECT_EQ(item.tail(), "tail\u3000");
    EXPECT_FALSE(item.first_child());
    EXPECT_FALSE(item.next_sibling());

    struct Attribute {
        std::string_view namespace_uri, local_name, value;
    };
    // The element's own attributes in order, then the DTD's defaults it lacks.
    const Attribute attributes[] = {{"", "o", "own"}, {"urn:p", "a", "x   y\tz w"}};
    // In the value of a, CR LF becomes one LF and then a space, which with the two written spaces
    // makes three. The tab from &#9; survives, while the literal tab turns into a space. The
    // ATTLIST is for i and the element is written p:i, so neither default is added.
    ASSERT_EQ(item.attribute_count(), std::size(attributes));
    for (size_t i = 0; i < std::size(attributes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(item.attribute_namespace_uri(i), attributes[i].namespace_uri);
        EXPECT_EQ(item.attribute_local_name(i), attributes[i].local_name);
        EXPECT_EQ(item.attribute_value(i), attributes[i].value);
    }
}

TEST(XmlReader, DtdDefaultsFollowTheElementsOwnAttributes)
{
    // The written o wins over its default, so three attributes remain and not four. The default d
    // comes last although the DTD declares it first.
    const SitemapDocument document =
        parse_document("<!DOCTYPE r [<!ATTLIST r d CDATA 'dv' o CDATA 'ov'>]><r o='own' z='1'/>");
    const XmlElement root = document.root();
    ASSERT_EQ(root.attribute_count(), 3u);
    EXPECT_EQ(root.attribute_local_name(0), "o");
    EXPECT_EQ(root.attribute_local_name(1), "z");
    EXPECT_EQ(root.attribute_local_name(2), "d");
    EXPECT_EQ(root.attribute_value(2), "dv");
}

TEST(XmlReader, AcceptsTheEncodingsItKnows)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string_view text;
    };
    // Without a mark or a declaration, UTF-16LE can be told only from the zero byte after the
    // opening angle bracket. The ISO-8859-15 row uses a byte where that set differs from
    // ISO-8859-1: A4 is the euro sign in the first and the currency sign in the second.
    const Case cases[] = {
        {"UTF-16LE without a mark", utf16(u"<r>\u65E5</r>", false), "\u65E5"},
        {"UTF-16 with a mark", utf16(u"\uFEFF<?xml version='1.0' encoding='utf-16'?><r>\u65E5</r>", true), "\u65E5"},
        {"US-ASCII", "<?xml version='1.0' encoding='us-ascii'?><r>a</r>", "a"},
        {"latin1 by another name", "<?xml version='1.0' encoding='latin1'?><r>\xE9</r>", "\u00E9"},
        {"ISO-8859-15", "<?xml version='1.0' encoding='ISO-8859-15'?><r>\xA4</r>", "\u20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_document(c.bytes).root().text(), c.text);
    }
}

// The converter fills the bytes a Windows code page leaves undefined (with
// C1 controls or private-use characters); the reader refuses them, and reads
// every byte a set does define, the C1 controls of the ISO sets among them.
TEST(XmlReader, ReadsOneByteSetsAsTheirCodePagesDefineThem)
{
    // The byte stands at line 2, column 3.
    const std::string refused = "not well-formed (invalid token): line 2, column 3";
    struct Case {
        const char* encoding;
        char byte;
        std::string outcome;  // the root's text, or the reason it is not read
    };
    // The same byte may be defined in one set and not in another: 0x81 is refused in windows-1252,
    // reads as U+067E in windows-1256 and stays the control U+0081 in ISO-8859-1. The cp1252 row
    // checks that an alias is held to the same rule as the main name.
    const Case cases[] = {
        {"windows-1252", '\x80', "\u20AC"},
        {"windows-1252", '\x81', refused},
        {"windows-1252", '\x8D', refused},
        {"windows-1252", '\x8E', "\u017D"},
        {"windows-1252", '\x8F', refused},
        {"windows-1252", '\x90', refused},
        {"windows-1252", '\x9D', refused},
        {"cp1252", '\x81', refused},
        {"windows-1250", '\x83', refused},
        {"windows-1250", '\x8A', "\u0160"},
        {"windows-1251", '\x98', refused},
        {"windows-1251", '\x88', "\u20AC"},
        {"windows-1253", '\xAA', refused},
        {"windows-1253", '\xA2', "\u0386"},
        {"windows-1254", '\x9E', refused},
        {"windows-1254", '\x9F', "\u0178"},
        {"windows-1255", '\xD9', refused},
        {"windows-1255", '\xD4', "\u05F0"},
        {"windows-1256", '\x81', "\u067E"},
        {"windows-1257", '\xA1', refused},
        {"windows-1257", '\xA2', "\u00A2"},
        {"windows-1258", '\x8A', refused},
        {"windows-1258", '\x8C', "\u0152"},
        {"windows-874", '\x80', "\u20AC"},
        {"windows-874", '\x81', refused},
        {"windows-874", '\xDB', refused},
        {"windows-874", '\xDF', "\u0E3F"},
        {"ISO-8859-1", '\x81', "\u0081"},
        {"ISO-8859-15", '\x9D', "\u009D"},
        {"KOI8-R", '\x9A', "\u00A0"},
    };
    for (const Case& c : cases) {
        char byte_name[8];
        // Where char is signed, '\x80' is negative and would print as 0xFFFFFF80 without the cast.
        // With it the text takes five characters and a terminator, which fits the buffer.
        std::snprintf(byte_name, sizeof byte_name, " 0x%02X", static_cast<unsigned char>(c.byte));
        SCOPED_TRACE(c.encoding + std::string(byte_name));
        const std::string bytes = "<?xml version='1.0' encoding='" + std::string(c.encoding) + "'?>\n<r>" + c.byte + "</r>";
        std::string outcome;
        try {
            // The parsed document is a temporary that ends with this statement; outcome is a
            // string of its own and outlives it.
            outcome = parse_document(bytes).root().text();
        } catch (const ReadFailure& failure) {
            outcome = failure.reason();
        }
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST(XmlReader, RefusesWhatIsNotAWellFormedDocumentInAnAcceptedEncoding)
{
    // Left open before the closing bracket so that a case can append declarations. The string is
    // 69 characters long, so after "]>" the root tag starts at column 71 and a reference in its
    // content at column 74. A skipped reference in an attribute value is reported at the start of
    // its tag, hence 71 there too.
    const std::string external_subset = "<!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY e 'E'><!ENTITY x SYSTEM 'x.xml'>";
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    // Lines count from 1 and columns from 0. In the US-ASCII row the declaration takes 41
    // characters and the root tag 3, which puts the bad byte at column 44. Refusals of an encoding
    // by its name carry that name as the document spells it and no position, but UTF-16 declared
    // in an 8-bit file is reported at column 30, where the name begins.
    const Case cases[] = {
        {"empty file", "", "no element found: line 1, column 0"},
        {"white space only", "\n  ", "no element found: line 2, column 2"},
        {"declaration only", "<?xml version='1.0'?>", "no element found: line 1, column 21"},
        {"blank line before the declaration", "\n<?xml version='1.0'?><r/>",
         "XML or text declaration not at start of entity: line 2, column 0"},
        {"mismatched tag", "<r>\n<a></r>", "mismatched tag: line 2, column 5"},
        {"unbound prefix", "<r><p:a/></r>", "unbound prefix: line 1, column 3"},
        {"junk after the root", "<r/>\n<r/>", "junk after document element: line 2, column 0"},
        {"Latin-1 byte read as UTF-8", "<r>caf\xE9</r>", "not well-formed (invalid token): line 1, column 6"},
        {"byte above 127 in US-ASCII", "<?xml version='1.0' encoding='US-ASCII'?><r>\xE9</r>",
         "not well-formed (invalid token): line 1, column 44"},
        {"byte the set leaves undefined", "<?xml version='1.0' encoding='ISO-8859-8'?><r>\xA1</r>",
         "not well-formed (invalid token): line 1, column 46"},
        {"Shift_JIS, even in ASCII", "<?xml version='1.0' encoding='Shift_JIS'?><r/>",
         "multi-byte encodings are not supported: Shift_JIS"},
        {"EUC-JP", "<?xml version='1.0' encoding='euc-jp'?><r/>", "multi-byte encodings are not supported: euc-jp"},
        {"UTF-32", "<?xml version='1.0' encoding='UTF-32'?><r/>", "multi-byte encodings are not supported: UTF-32"},
        {"unknown name", "<?xml version='1.0' encoding='x-no-such-set'?><r/>", "unknown encoding: x-no-such-set"},
        {"UTF-16 declared in an 8-bit file", "<?xml version='1.0' encoding='UTF-16'?><r/>",
         "encoding specified in XML declaration is incorrect: line 1, column 30"},
        {"undeclared entity", "<r>&u;</r>", "undefined entity: line 1, column 3"},
        {"external entity in content", "<!DOCTYPE r [<!ENTITY x SYSTEM 'x.xml'>]><r>&x;</r>",
         "undefined entity: line 1, column 44"},
        {"external entity in an attribute", "<!DOCTYPE r [<!ENTITY x SYSTEM 'x.xml'>]><r a='&x;'/>",
         "undefined entity: line 1, column 47"},
        // Where the DTD is not all at hand, the parser itself would skip these.
        {"skipped in content", external_subset + "]><r>&u;</r>", "undefined entity: line 1, column 74"},
        {"skipped in an attribute", external_subset + "]><r a='&e;&u;'/>", "undefined entity: line 1, column 71"},
        {"skipped through an entity", external_subset + "<!ENTITY f '&u;'>]><r a='&f;'/>",
         "undefined entity: line 1, column 88"},
        {"external in an attribute", external_subset + "]><r a='&x;'/>", "undefined entity: line 1, column 77"},
        {"skipped in an attribute default", external_subset + "<!ATTLIST r a CDATA '&u;'>]><r/>",
         "undefined entity: line 1, column 96"},
        {"skipped after a parameter entity", "<!DOCTYPE r [%p;]><r a='&u;'/>", "undefined entity: line 1, column 18"},
        // The parser takes these for letters in ISO-8859-1 and UTF-16 but not
        // in UTF-8, where the copy could not be read back.
        {"\u00AA in an attribute name from ISO-8859-1",
         "<?xml version='1.0' encoding='ISO-8859-1'?>\n<r><a \xAA" "b='1'/></r>",
         "not well-formed (invalid token): line 2, column 3"},
        {"\u00B5 in an element name from UTF-16", std::string("\xFF\xFE<\0r\0>\0<\0\xB5\0/\0>\0<\0/\0r\0>\0", 20),
         "not well-formed (invalid token): line 1, column 4"},
        {"\u00BA inside a namespaced name from ISO-8859-1",
         "<?xml version='1.0' encoding='ISO-8859-1'?><p:r\xBA xmlns:p='urn:p'/>",
         "not well-formed (invalid token): line 1, column 43"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parse_document(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const ReadFailure& failure) {
            EXPECT_EQ(failure.reason(), c.reason);
        }
    }
}

TEST(XmlReader, ResolvesWhatADtdWithoutAnExternalPartDeclares)
{
    // The DOCTYPE names an external r.dtd, yet e is declared in the internal part and must still
    // resolve. Its replacement text is E&#38;, which gives E& in content. The value of a adds
    // &amp; to that and becomes E&&, and the default of d expands e in the same way.
    const SitemapDocument document = parse_document(
        "<!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY e 'E&#38;#38;'><!ATTLIST r d CDATA '&e;'>]><r a='&e;&amp;'>&e;</r>");
    const XmlElement root = document.root();
    EXPECT_EQ(root.text(), "E&");
    EXPECT_EQ(root.attribute_value(0), "E&&");
    EXPECT_EQ(root.attribute_value(1), "E&");
}

TEST(XmlReader, StopsAnEntityExpansionBomb)
{
    // Each level repeats the one below ten times, so l10 would expand to 3 x 10^10 bytes from a
    // document of less than 1 KB. The parse has to stop on the ratio of output to input long
    // before that.
    std::string bomb = "<!DOCTYPE r [<!ENTITY l0 'lol'>";
    for (int level = 1; level <= 10; ++level) {
        bomb += "<!ENTITY l" + std::to_string(level) + " '";
        for (int i = 0; i < 10; ++i)
            bomb += "&l" + std::to_string(level - 1) + ";";
        bomb += "'>";
    }
    bomb += "]><r>&l10;</r>";
    try {
        parse_document(bomb);
        ADD_FAILURE() << "read";
    } catch (const ReadFailure& failure) {
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        // Whatever follows the colon is not compared.
        EXPECT_EQ(failure.reason().rfind("limit on input amplification factor (from DTD and entities) breached: ", 0),
                  0u)
            << failure.reason();
    }
}

TEST(XmlReader, ReadsAFileAsItsBytes)
{
    // A text far longer than the chunks it is stored in comes out whole.
    const testing::ScratchFolder folder;
    const std::string path = folder.file("long.xml");
    // Two such runs surround a character reference, so the text is about 600,000 bytes and has a
    // three-byte character in its middle.
    const std::string long_text(300'000, 'x');
    testing::write_file(path, "<r a='1'>\r\n" + long_text + "&#x65E5;" + long_text + "</r>");
    const SitemapDocument document = read_document(path);
    // EXPECT_EQ would print both long texts on a mismatch; comparing inside EXPECT_TRUE keeps the
    // report short.
    EXPECT_TRUE(document.root().text() == "\n" + long_text + "\u65E5" + long_text);
    EXPECT_EQ(document.root().attribute_value(0), "1");
}

TEST(XmlReader, NamesTheFileItCannotRead)
{
    const std::string missing = fixture_path("no-such-file.xml");
    const std::string folder = fixture_path("");
#ifdef _WIN32
    // Windows opens no folder as a file and calls that access denied.
    const std::string opening_a_folder = "Permission denied (error 13): " + folder;
#else
    // POSIX systems let a folder be opened for reading and fail the read itself with EISDIR, so a
    // reader that checked only the opening would miss this case.
    const std::string opening_a_folder = "Is a directory (error 21): " + folder;
#endif
    struct Case {
        std::string path;
        std::string reason;
    };
    // Each reason ends with the path exactly as it was passed in.
    const Case cases[] = {
        {missing, "No such file or directory (error 2): " + missing},
        {folder, opening_a_folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            read_document(c.path);
            ADD_FAILURE() << "read";
        } catch (const ReadFailure& failure) {
            EXPECT_EQ(failure.reason(), c.reason);
        }
    }
}

}  // namespace
}  // namespace quillmere
