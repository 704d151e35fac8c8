/*
 * Parses small sitemaps from strings and checks which elements count as entries, how an entry's
 * children are looked up, and what stays valid while lastmod elements are added. parse_document
 * yields the document, find_entries takes its root, and find_child and add_lastmod then work on
 * single entries through XmlElement handles. Some handles and text views are kept across a move of
 * the document and thousands of additions, then compared again.
 */
#include "xml/sitemap_document.h"
#include "xml/xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmere {
namespace {

// Reduces each entry to the text of its first loc, so that a whole parse can be compared with one
// list. No loc gives "(none)" and an empty loc gives "", which keeps the two apart.
std::vector<std::string> entry_locs(const SitemapDocument& document)
{
    std::vector<std::string> locs;
    for (XmlElement entry : find_entries(document.root())) {
        const XmlElement loc = find_child(entry, "loc");
        // The text is copied into a string because the document passed in may be a temporary that
        // ends before the result is used up.
        locs.emplace_back(loc ? loc.text() : "(none)");
    }
    return locs;
}

TEST(SitemapDocument, EntriesAreTheRootsUrlChildrenInTheSitemapNamespace)
{
    struct Case {
        const char* name;
        const char* xml;
        std::vector<std::string> locs;
    };
    // In the first case the second url holds two loc elements and only "b" is expected, so the
    // first match wins; the x element between the entries is skipped.
    const Case cases[] = {
        {"default namespace",
         "<urlset xmlns='http://www.sitemaps.org/schemas/sitemap/0.9'><url><loc>a</loc></url><x/>"
         "<url><loc>b</loc><loc>second</loc></url></urlset>",
         {"a", "b"}},
        {"a prefix of the file's own",
         "<s:urlset xmlns:s='http://www.sitemaps.org/schemas/sitemap/0.9'><s:url><s:loc>a</s:loc></s:url></s:urlset>",
         {"a"}},
        {"the root's name plays no part",
         "<other xmlns:s='http://www.sitemaps.org/schemas/sitemap/0.9'><s:url><s:loc>a</s:loc></s:url></other>",
         {"a"}},
        {"no namespace", "<urlset><url><loc>a</loc></url></urlset>", {}},
        {"another namespace", "<urlset xmlns='urn:other'><url><loc>a</loc></url></urlset>", {}},
        {"sitemap index",
         "<sitemapindex xmlns='http://www.sitemaps.org/schemas/sitemap/0.9'><sitemap><loc>a</loc></sitemap>"
         "</sitemapindex>",
         {}},
        {"url elements further down are not entries",
         "<urlset xmlns='http://www.sitemaps.org/schemas/sitemap/0.9'><group><url><loc>a</loc></url></group>"
         "</urlset>",
         {}},
        {"loc in another namespace is not looked at",
         "<urlset xmlns='http://www.sitemaps.org/schemas/sitemap/0.9' xmlns:o='urn:o'><url><o:loc>x</o:loc>"
         "</url><url><loc/></url></urlset>",
         {"(none)", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entry_locs(parse_document(c.xml)), c.locs);
    }
}

TEST(SitemapDocument, HandlesAndViewsOutliveChangesAndMoves)
{
    SitemapDocument read = parse_document(
        "<urlset xmlns='http://www.sitemaps.org/schemas/sitemap/0.9'>"
        "<url><loc>a</loc></url><url><loc>b</loc><lastmod>old</lastmod></url></urlset>");
    // Handles and views are taken before the move and the additions, so the checks below would
    // catch either one invalidating them.
    const std::vector<XmlElement> entries = find_entries(read.root());
    const std::string_view loc_text = find_child(entries[0], "loc").text();
    const std::string_view old_text = find_child(entries[1], "lastmod").text();

    const SitemapDocument document = std::move(read);
    std::vector<XmlElement> added;
    // Two entries over 2000 rounds make 4000 elements with more than 400,000 characters of text,
    // enough to show up storage that shifts as it grows.
    for (int round = 0; round < 2000; ++round) {
        for (XmlElement entry : entries) {
            XmlElement lastmod = add_lastmod(entry);
            set_text(lastmod, std::string(100, 'x') + std::to_string(round));
            added.push_back(lastmod);
        }
    }
    EXPECT_EQ(loc_text, "a");
    EXPECT_EQ(old_text, "old");
    EXPECT_EQ(find_child(entries[1], "lastmod").text(), "old");
    // The first entry had no lastmod, so the one added in round 0 is now its first, whatever was
    // added later.
    EXPECT_EQ(find_child(entries[0], "lastmod"), added[0]);
    EXPECT_EQ(added.back().text(), std::string(100, 'x') + "1999");
    EXPECT_EQ(added.back().namespace_uri(), sitemap_namespace);
    EXPECT_EQ(added.back().local_name(), "lastmod");
    EXPECT_EQ(added.back().tail(), "");
    EXPECT_EQ(added.back().attribute_count(), 0u);
    EXPECT_FALSE(added.back().next_sibling());
}

TEST(SitemapDocument, ChildFoundOnceAddedAfterItsNameWasLookedForInVain)
{
    const SitemapDocument document = parse_document(
        "<urlset xmlns='http://www.sitemaps.org/schemas/sitemap/0.9'>"
        "<url><loc>a</loc><priority>1</priority><changefreq>daily</changefreq></url></urlset>");
    const XmlElement entry = find_entries(document.root()).at(0);
    // The failed lookup has to come before the addition: a lookup that remembered the name as
    // absent would then miss the new element.
    EXPECT_FALSE(find_child(entry, "lastmod"));
    const XmlElement added = add_lastmod(entry);
    EXPECT_EQ(find_child(entry, "lastmod"), added);
    // More names than are remembered, asked for in turn, each still right.
    for (int round = 0; round < 3; ++round) {
        for (const char* name : {"loc", "priority", "changefreq", "lastmod", "video", "url"}) {
            SCOPED_TRACE(name);
            const XmlElement found = find_child(entry, name);
            // "video" occurs nowhere and "url" is the entry itself, not its child, so both give an
            // empty handle, whose name is empty.
            EXPECT_EQ(found.local_name(), std::string_view(name) == "video" || std::string_view(name) == "url"
                                              ? std::string_view() : std::string_view(name));
        }
    }
}

}  // namespace
}  // namespace quillmere
