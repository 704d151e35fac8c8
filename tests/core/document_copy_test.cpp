/*
 * Pushes fixture documents and small inline ones through reading, optional editing and writing,
 * and compares the bytes that come out. Each fixture is written once with LF and once with CRLF,
 * and the LF copy is parsed again and compared with the tree it came from. Edits go through
 * XmlElement handles, so they change the tree behind a document passed as const. The last test
 * replaces fixtures with extreme nesting, to cover reading, writing and destruction alike.
 */
#include "document_test_support.h"
#include "support/file_bytes.h"
#include "xml/xml_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmere {
namespace {

using testing::expect_same_tree;
using testing::read_file;
using testing::sitemap_prefixes;
using testing::fixture_path;
using testing::written;

enum class Edit { none, update_every_entry };

// What an update run does to an entry whose file is newer.
void update_every_entry(const SitemapDocument& document)
{
    for (XmlElement entry : find_entries(document.root())) {
        // Only the first lastmod of an entry is taken; a second one in the same entry keeps its
        // text.
        XmlElement lastmod = find_child(entry, "lastmod");
        if (!lastmod)
            lastmod = add_lastmod(entry);
        // A fixed time keeps the output equal to the stored expected bytes on each run.
        set_text(lastmod, "2025-03-01T09:05:07Z");
    }
}

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The input must hold LF line ends only: an
// existing CR LF would turn into CR CR LF.
std::string with_crlf(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

TEST(DocumentCopy, EveryFixtureGivesItsExpectedBytesAndReadsBackTheSame)
{
    struct Case {
        const char* input;
        const char* expected;
        Edit edit;
    };
    // Several inputs share one expected file on purpose. The LF and CRLF versions of
    // indented_entry must give the same bytes, so the line ends of the input do not reach the
    // output, and the four inputs that expect unicode.expected.xml must agree whatever encoding
    // they were read from.
    const Case cases[] = {
        {"indented_entry.xml", "indented_entry.expected.xml", Edit::update_every_entry},
        {"indented_entry_crlf.xml", "indented_entry.expected.xml", Edit::update_every_entry},
        {"prefixes.xml", "prefixes.expected.xml", Edit::none},
        {"many_namespaces.xml", "many_namespaces.expected.xml", Edit::none},
        {"own_root_namespace.xml", "own_root_namespace.expected.xml", Edit::none},
        {"file_uses_ns0.xml", "file_uses_ns0.expected.xml", Edit::none},
        {"late_names.xml", "late_names.expected.xml", Edit::none},
        {"empty_elements.xml", "empty_elements.expected.xml", Edit::none},
        {"escaping.xml", "escaping.expected.xml", Edit::none},
        {"prolog.xml", "prolog.expected.xml", Edit::none},
        {"namespaces_kept.xml", "namespaces_kept.expected.xml", Edit::none},
        {"no_namespace_root.xml", "no_namespace_root.expected.xml", Edit::none},
        {"utf8_mark.xml", "unicode.expected.xml", Edit::none},
        {"utf16le.xml", "unicode.expected.xml", Edit::none},
        {"utf16be.xml", "unicode.expected.xml", Edit::none},
        {"utf16be_no_mark.xml", "unicode.expected.xml", Edit::none},
        {"latin1.xml", "latin1.expected.xml", Edit::none},
        {"windows1252.xml", "windows1252.expected.xml", Edit::none},
        {"koi8r.xml", "koi8r.expected.xml", Edit::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Read anew in each round, so the edits of one case cannot reach the next.
        const SitemapDocument document = read_document(fixture_path(c.input));
        if (c.edit == Edit::update_every_entry)
            update_every_entry(document);
        const std::string expected = read_file(fixture_path(c.expected));
        const std::string copy = written(document, LineEnd::lf, sitemap_prefixes());
        EXPECT_EQ(copy, expected);
        // Every LF of the form is a line end; those in attribute values are references.
        EXPECT_EQ(written(document, LineEnd::crlf, sitemap_prefixes()), with_crlf(expected));
        // The copy is compared with the document as it stands after the edit, so an updated
        // lastmod has to survive the round trip too.
        expect_same_tree(parse_document(copy).root(), document.root());
    }
}

TEST(DocumentCopy, AnAddedLastmodLeftEmptyIsWrittenAfterTheEntrysChildren)
{
    // The first entry has no lastmod and gets one without text, which must appear as "<lastmod />"
    // behind priority. The second has two, of which only the first may change, and it must keep
    // its place before loc.
    const SitemapDocument document = parse_document(
        "<urlset xmlns='http://www.sitemaps.org/schemas/sitemap/0.9'>\n"
        "<url><loc>a</loc><priority>1</priority></url>\n"
        "<url><lastmod>old</lastmod><loc>b</loc><lastmod>second</lastmod></url>\n"
        "</urlset>");
    const std::vector<XmlElement> entries = find_entries(document.root());
    // An assertion, not an expectation, because the lines below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    add_lastmod(entries[0]);
    set_text(find_child(entries[1], "lastmod"), "new");
    EXPECT_EQ(written(document, LineEnd::lf, sitemap_prefixes()),
              "<?xml version='1.0' encoding='utf-8'?>\n"
              "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
              "<url><loc>a</loc><priority>1</priority><lastmod /></url>\n"
              "<url><lastmod>new</lastmod><loc>b</loc><lastmod>second</lastmod></url>\n"
              "</urlset>");
}

TEST(DocumentCopy, AMillionLevelsDeepAreReadWrittenAndDropped)
{
    // One call per level would exhaust the call stack at this depth, so the test passes only if
    // parsing, writing and destroying the tree all work without such recursion.
    constexpr size_t depth = 1'000'000;
    std::string input;
    // Each level takes three bytes for "<a>" and four for "</a>", seven million bytes in all.
    input.reserve(depth * 7);
    for (size_t i = 0; i < depth; ++i)
        input += "<a>";
    for (size_t i = 0; i < depth; ++i)
        input += "</a>";

    std::string expected = "<?xml version='1.0' encoding='utf-8'?>\n";
    // Counts from 1 because the innermost element is empty and is written as "<a />". With a depth
    // of 3 the result would be "<a><a><a /></a></a>".
    for (size_t i = 1; i < depth; ++i)
        expected += "<a>";
    expected += "<a />";
    for (size_t i = 1; i < depth; ++i)
        expected += "</a>";

    // Declared outside the block so that the text outlives the document, whose destruction at the
    // closing brace is part of what is tested.
    std::string copy;
    {
        const SitemapDocument document = parse_document(input);
        copy = written(document);
    }
    // EXPECT_EQ would print and compare both texts of several million bytes on a mismatch; a plain
    // truth check keeps a failure readable.
    EXPECT_TRUE(copy == expected);
}

}  // namespace
}  // namespace quillmere
