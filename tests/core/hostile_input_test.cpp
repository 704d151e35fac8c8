// Sitemaps written to hurt: entity expansion that would fill the memory is
// refused with a reason while memory stays bounded, and documents that are
// deep, long or repetitive go through a whole run.
#include "fault_harness.h"
#include "support/file_bytes.h"
#include "support/fixed_clock.h"
#include "support/host_differences.h"
#include "support/recording_reporter.h"
#include "run/update_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace quillmere;
using namespace quillmere::testing;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::string repeated(std::string_view piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Ten levels of ten references each over ten characters: 10^11 characters.
std::string entity_bomb()
{
    std::string declarations = "<!ENTITY e0 \"0123456789\">\n";
    // Each level names the one below it ten times: e1 expands to 100 characters, e2 to 1,000, and
    // so on up to e10, the only one the loc refers to. The document itself stays tiny.
    for (int level = 1; level <= 10; ++level)
        declarations += "<!ENTITY e" + std::to_string(level) + " \"" +
                        repeated("&e" + std::to_string(level - 1) + ";", 10) + "\">\n";
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset [\n" + declarations + "]>\n" +
           "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><url><loc>&e10;</loc></url></urlset>\n";
}

// One flat entity of 100,000 characters referenced 100,000 times.
std::string quadratic_blowup()
{
    // About 400 KB of text that would expand to 10^10 characters. Nothing is nested, so a limit on
    // entity depth alone would not stop it.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset [\n<!ENTITY e \"" + repeated("x", 100000) + "\">\n]>\n" +
           "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><url><loc>" +
           repeated("&e;", 100000) + "</loc></url></urlset>\n";
}

}  // namespace

TEST(HostileInput, EntityExpansionIsRefusedWithinBoundedMemory)
{
    struct Case {
        const char* name;
        std::string document;
    };
    const Case cases[] = {
        {"nested entities", entity_bomb()},
        {"one large entity referenced often", quadratic_blowup()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchSite scratch;
        const fs::path sitemap = scratch.maps / "sitemap.xml";
        scratch.put(sitemap, c.document);

        // The reporter filled in a forked child is lost with that child, so the run returns its
        // events as one string.
        const auto run = [&] {
            RecordingReporter reporter;
            update_sitemap(sitemap.string(), scratch.site.string(), reporter, {fixed_now, {}});
            return joined_events(reporter.events);
        };
#ifdef _WIN32
        // Without fork the run takes place in the test's own process, with
        // no bound on its memory, so only the refusal itself is checked.
        const std::string output = run();
#else
        // The bound is 512 MiB above what the child already holds, far below the 10^10 or more
        // characters either document expands to.
        const ChildResult child = run_in_child([] { limit_address_space(size_t{512} << 20); }, run);
        ASSERT_TRUE(child.exited_normally) << child.output;
        const std::string output = child.output;
#endif
        const auto events = split_events(output);
        // An exception in the child also ends in a normal exit, but its text splits into a single
        // event, so this count catches it and prints the text.
        ASSERT_EQ(events.size(), 3u) << output;
        EXPECT_EQ(events[0], "log: XMLファイルを読み込み中...");
        const std::string prefix = "log: ❌ XML読み込み失敗: ";
        ASSERT_TRUE(events[2].starts_with(prefix)) << events[2];
        // The reason must name the amplification limit and not bad_alloc: the refusal has to come
        // from the parser's own check, not from memory running out. The error event must carry the
        // same reason as the log line.
        const std::string reason = events[2].substr(prefix.size());
        EXPECT_THAT(reason, HasSubstr("amplification"));
        EXPECT_THAT(reason, Not(HasSubstr("bad_alloc")));
        EXPECT_EQ(events[1], "error: 読み込みエラー | XMLの読み込みに失敗しました。\n" + reason);
        // A refused run leaves the sitemap byte for byte as it was and adds no dated copy beside
        // it.
        EXPECT_EQ(read_file(sitemap), c.document);
        EXPECT_THAT(names_in(scratch.maps), ::testing::ElementsAre("sitemap.xml"));
    }
}

TEST(HostileInput, LargeDocumentsGoThrough)
{
    const std::string a = "https://example.com/a.html";
    struct Case {
        const char* name;
        std::string entries;
        std::string summary;  // the run's closing count line
    };
    // In the first case the long fraction still lies before the page's 07:08:09, so that entry is
    // updated; the x's are the one invalid date, and the date padded with white space counts as
    // the second update. In the second case only a.html exists, and one of the four locs leads to
    // it. In the third, entries with the same loc are not merged: each is counted and updated.
    const Case cases[] = {
        {"lastmod of 100,000 characters",
         "<url><loc>/a.html</loc><lastmod>2025-11-05T07:08:08." + repeated("9", 100000) + "</lastmod></url>" +
             "<url><loc>/a.html</loc><lastmod>" + repeated("x", 100000) + "</lastmod></url>" +
             "<url><loc>/a.html</loc><lastmod>" + repeated(" ", 50000) + "2025-11-05" + repeated("\n", 50000) +
             "</lastmod></url>",
         "📊 チェック: 3 件 / 更新: 2 件 / 未検出: 0 件 / 日付不正: 1 件"},
        {"loc of 1 MB",
         entry("/" + repeated("./", 500000) + "a.html") + entry("/" + repeated("a/", 500000)) +
             entry("/" + repeated("%2E%2E%2F", 120000) + "a.html") + entry("/" + repeated("x", 1000000)),
         "📊 チェック: 4 件 / 更新: 1 件 / 未検出: 3 件 / 日付不正: 0 件"},
        {"100,000 entries with the same loc", repeated(entry(a), 100000),
         "📊 チェック: 100000 件 / 更新: 100000 件 / 未検出: 0 件 / 日付不正: 0 件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchSite scratch;
        scratch.add_page("a.html");
        const fs::path sitemap = scratch.maps / "sitemap.xml";
        const std::string sitemap_bytes = sitemap_of(c.entries);
        scratch.put(sitemap, sitemap_bytes);

        RecordingReporter reporter;
        EXPECT_EQ(update_sitemap(sitemap.string(), scratch.site.string(), reporter, {fixed_now, {}}),
                  RunOutcome::saved);

        // The summary is the last event but one. This has to be an ASSERT, since with fewer than
        // two events the unsigned subtraction below would wrap round.
        ASSERT_GE(reporter.events.size(), 2u);
        EXPECT_EQ(reporter.events[reporter.events.size() - 2], "log: " + c.summary);
        // The result goes into the dated copy; the sitemap that was read stays unchanged.
        EXPECT_EQ(read_file(sitemap), sitemap_bytes);
        EXPECT_THAT(names_in(scratch.maps), ::testing::ElementsAre(fixed_copy_name, "sitemap.xml"));
    }
}

// Elements nested a million deep inside an entry: read, carried through the
// run and written back whole, without recursion running out of stack.
TEST(HostileInput, MillionDeepNestingIsKept)
{
    const size_t depth = 1000000;
    // 999,999 opening tags, one empty element and 999,999 closing tags make exactly a million
    // nested elements.
    const std::string nest = repeated("<d>", depth - 1) + "<d/>" + repeated("</d>", depth - 1);
    ScratchSite scratch;
    scratch.add_page("a.html");
    const fs::path sitemap = scratch.maps / "sitemap.xml";
    // The entry has no lastmod, so the run has to add one, and it must land after the whole nest.
    const std::string sitemap_bytes = sitemap_of("<url><loc>/a.html</loc>" + nest + "</url>");
    scratch.put(sitemap, sitemap_bytes);

    RecordingReporter reporter;
    EXPECT_EQ(update_sitemap(sitemap.string(), scratch.site.string(), reporter, {fixed_now, {}}),
              RunOutcome::saved);

    // The writer puts a space into the empty element, so the innermost <d/> comes back as <d />.
    // The expected text also differs from the input in its XML declaration, in the added lastmod
    // with the page's time, and in having no line end after the closing urlset.
    const std::string written_nest = repeated("<d>", depth - 1) + "<d />" + repeated("</d>", depth - 1);
    EXPECT_EQ(read_file(scratch.maps / fixed_copy_name),
              with_host_line_ends("<?xml version='1.0' encoding='utf-8'?>\n"
                                  "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                                  "<url><loc>/a.html</loc>" +
                                  written_nest + "<lastmod>2025-11-05T07:08:09Z</lastmod></url></urlset>"));
    EXPECT_EQ(read_file(sitemap), sitemap_bytes);
}
