/*
 * Runs the command-line program on a small scratch site and checks how it handles sitemap indexes,
 * gzip-compressed sitemaps and documents without entries. The fixture lays out the same pages and
 * sitemaps before each test; a test then writes its own index or map file, runs the program from
 * the folder above the site, and compares exit status, log, standard error and the bytes on disk.
 * Snapshots of the whole site are taken after the inputs are written and before the run, so an
 * equal snapshot afterwards shows that nothing was changed. The expected dates and counts follow
 * from the file times set in the fixture, so a change to those must be carried through the tests.
 */
#include "cli_run.h"
#include "platform/host.h"
#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/host_differences.h"
#include "support/scratch_folder.h"
#include "xml/gzip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillmere::testing;

namespace {

const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Differs from head in its quotes and the case of the encoding, so the declaration alone tells a
// file the program has rewritten from one it left as the test wrote it.
const std::string written_head = with_host_line_ends("<?xml version='1.0' encoding='utf-8'?>\n");
// The site folder as given, joined to a listed sitemap's path by the system's separator.
const std::string site_folder = std::string("site") + (quillmere::host_is_windows ? "\\" : "/");
const std::string urlset = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">";
const std::string index_open = "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">";

// The sink has to be finished before out.bytes is read, as the end of the stream is only written
// then.
std::string gzip(const std::string& bytes)
{
    quillmere::StringSink out;
    quillmere::GzipSink sink(out);
    sink.write(bytes);
    sink.finish();
    return out.bytes;
}

// Inflates at most 1 MiB, far more than the small documents these tests compare.
std::string gunzip(const std::string& bytes) { return quillmere::gunzip(bytes, std::size_t{1} << 20, "test"); }

// An older page, already current, before one that changes: the index
// takes the newest of them, not the first or the oldest.
const std::string pages_entries = "<url><loc>https://example.com/old.html</loc><lastmod>2024-06-01</lastmod></url>"
                                  "<url><loc>https://example.com/a.html</loc><lastmod>2025-01-01</lastmod></url>";
// Only a.html moves on. The file old.html dates from 2024-01-01, before its lastmod of 2024-06-01,
// so that entry counts as current and keeps its date.
const std::string updated_pages_entries =
    "<url><loc>https://example.com/old.html</loc><lastmod>2024-06-01</lastmod></url>"
    "<url><loc>https://example.com/a.html</loc><lastmod>2025-03-01T00:00:00Z</lastmod></url>";

// An empty lastmod leaves the element out altogether rather than writing an empty one, which is
// how a test asks for an entry that has yet to get its date.
std::string sitemap_entry(const std::string& loc, const std::string& lastmod = "")
{
    return "<sitemap><loc>https://example.com/" + loc + "</loc>" +
           (lastmod.empty() ? "" : "<lastmod>" + lastmod + "</lastmod>") + "</sitemap>";
}

class SitemapIndexTest : public ::testing::Test {
protected:
    // The page times decide every expected lastmod: a.html is newer than its entry in pages.xml,
    // old.html is older than its entry, and b.html has an entry without a date, so blog.xml.gz
    // needs one added.
    void SetUp() override
    {
        fs::create_directories(site_ / "blog");
        write_file(site_ / "a.html", "a");
        set_file_time(site_ / "a.html", 1740787200);  // 2025-03-01T00:00:00Z
        write_file(site_ / "blog" / "b.html", "b");
        set_file_time(site_ / "blog" / "b.html", 1743501600);  // 2025-04-01T10:00:00Z
        write_file(site_ / "old.html", "old");
        set_file_time(site_ / "old.html", 1704067200);  // 2024-01-01T00:00:00Z
        write_file(site_ / "pages.xml", head + urlset + pages_entries + "</urlset>");
        write_file(site_ / "blog.xml.gz",
                   gzip(head + urlset + "<url><loc>https://example.com/blog/b.html</loc></url></urlset>"));
    }

    // Replaces site/sitemap.xml as a whole, so a loop over cases starts each one from a fresh
    // index. SetUp writes no index, so a test that needs one has to call this before its run.
    void write_index(const std::string& entries) { write_file(site_ / "sitemap.xml", head + index_open + entries + "</sitemapindex>"); }

    // The working folder is the parent of the site, which is why the tests pass relative paths
    // such as site/sitemap.xml and expect them in that form in the messages.
    Result run(std::vector<std::string> args) { return run_cli(std::move(args), root_); }

    // Every file below the site and its bytes, compressed ones inflated.
    std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> found;
        for (const auto& item : fs::recursive_directory_iterator(site_)) {
            if (!item.is_regular_file())
                continue;
            const std::string bytes = read_file(item.path());
            // fs::relative resolves links, so a link within the site is recorded under the path of
            // the file it leads to, not under its own name.
            std::string name = utf8_of(fs::relative(item.path(), site_));
            std::replace(name.begin(), name.end(), '\\', '/');
            // The prefix keeps a compressed file distinct from a plain one with the same content,
            // so a sitemap that lost its compression fails the comparison, while the exact
            // compressed bytes are left out of it.
            found[name] = quillmere::starts_gzip(bytes) ? "gz:" + gunzip(bytes) : bytes;
        }
        return found;
    }

    // Members are initialized in the order they are declared: root_ takes its path from scratch_,
    // and site_ is built on root_, so the three must stay in this order.
    ScratchFolder scratch_;
    const fs::path root_ = scratch_.path();
    const fs::path site_ = root_ / "site";
};

// The index and what it lists, brought up to date in place: each listed
// sitemap as its own run, a compressed one staying compressed, the index's
// lastmod of each from the newest of its entries; a second run changes
// nothing, and a check after it passes.
TEST_F(SitemapIndexTest, ListedSitemapsAndTheIndexAreUpdatedInPlace)
{
    // A listed sitemap none of whose entries has a lastmod gives its index
    // entry none either.
    write_file(site_ / "undated.xml", head + urlset + "<url><loc>https://example.com/gone.html</loc></url></urlset>");
    // One entry of each kind: a date that lags, no date at all, a sitemap that does not exist, and
    // one whose only page is missing.
    write_index(sitemap_entry("pages.xml", "2024-12-01") + sitemap_entry("blog.xml.gz") + sitemap_entry("gone.xml") +
                sitemap_entry("undated.xml"));
    const std::vector<std::string> args = {"--output", "site/sitemap.xml", "site/sitemap.xml", "site"};

    // Has to come before the first update, as the same check passes at the end of the test. That
    // the run after it still finds everything to do shows the check wrote nothing.
    EXPECT_EQ(run({"--check", "site/sitemap.xml", "site"}).status, 3);
    const Result first = run(args);

    EXPECT_EQ(first.status, 0) << first.err;
    // The totals count index entries along with page entries. Checked: 2 in pages.xml, 1 in
    // blog.xml.gz, 1 in undated.xml and the 4 entries of the index make 8. Updated: a.html,
    // blog/b.html and the index's entries for pages.xml and blog.xml.gz make 4. Not found:
    // gone.xml and gone.html make 2.
    EXPECT_EQ(messages(first.out), (std::vector<std::string>{
        "XMLファイルを読み込み中...",
        "📄 サイトマップ 1/4: pages.xml",
        "🟢 最新です: old.html",
        "✅ 更新: a.html  [2025-01-01 -> 2025-03-01T00:00:00Z]",
        "💾 1 件更新し、保存しました: " + site_folder + "pages.xml",
        "📊 チェック: 2 件 / 更新: 1 件 / 未検出: 0 件 / 日付不正: 0 件",
        "✅ 更新: pages.xml  [2024-12-01 -> 2025-03-01T00:00:00Z]",
        "📄 サイトマップ 2/4: blog.xml.gz",
        "ℹ <lastmod> が無かったため新規追加: https://example.com/blog/b.html",
        "✅ 更新: blog/b.html  [(空) -> 2025-04-01T10:00:00Z]",
        "💾 1 件更新し、保存しました: " + site_folder + "blog.xml.gz",
        "📊 チェック: 1 件 / 更新: 1 件 / 未検出: 0 件 / 日付不正: 0 件",
        "ℹ <lastmod> が無かったため新規追加: https://example.com/blog.xml.gz",
        "✅ 更新: blog.xml.gz  [(空) -> 2025-04-01T10:00:00Z]",
        "📄 サイトマップ 3/4: gone.xml",
        "⚠ ファイルが見つかりません: gone.xml",
        "📄 サイトマップ 4/4: undated.xml",
        "ℹ <lastmod> が無かったため新規追加: https://example.com/gone.html",
        "⚠ ファイルが見つかりません: gone.html",
        "🔍 更新不要。チェック: 1 件 / 未検出: 1 件 / 日付不正: 0 件",
        "🟢 最新です: undated.xml",
        "💾 サイトマップインデックスの 2 件の<lastmod>を更新し、保存しました: site/sitemap.xml",
        "📊 合計（サイトマップ 4 件）: チェック: 8 件 / 更新: 4 件 / 未検出: 2 件 / 日付不正: 0 件",
    }));
    // Saved files are named in the order they were saved, the index last. The file undated.xml is
    // not among them, as nothing in it changed.
    EXPECT_EQ(first.err, "保存完了: 4 件の<lastmod>を更新し、保存しました。\n\n保存先:\n" + site_folder + "pages.xml\n" +
                             site_folder + "blog.xml.gz\nsite/sitemap.xml\n");
    const std::map<std::string, std::string> after = files();
    // The three files that changed carry written_head; undated.xml still has head, which shows it
    // was not even written again with the same entries.
    EXPECT_EQ(after, (std::map<std::string, std::string>{
        {"a.html", "a"},
        {"old.html", "old"},
        {"blog/b.html", "b"},
        {"pages.xml", written_head + urlset + updated_pages_entries + "</urlset>"},
        {"blog.xml.gz", "gz:" + written_head + urlset +
                            "<url><loc>https://example.com/blog/b.html</loc><lastmod>2025-04-01T10:00:00Z</lastmod></url>"
                            "</urlset>"},
        {"sitemap.xml", written_head + index_open + sitemap_entry("pages.xml", "2025-03-01T00:00:00Z") +
                            sitemap_entry("blog.xml.gz", "2025-04-01T10:00:00Z") + sitemap_entry("gone.xml") +
                            sitemap_entry("undated.xml") + "</sitemapindex>"},
        {"undated.xml", head + urlset + "<url><loc>https://example.com/gone.html</loc></url></urlset>"},
    }));

    // Taken after the first run, so that a second run which saved the same bytes again would still
    // show by a newer time.
    std::map<std::string, fs::file_time_type> times;
    for (const char* name : {"pages.xml", "blog.xml.gz", "sitemap.xml", "undated.xml"})
        times[name] = fs::last_write_time(site_ / name);
    // The index itself, however its path is written.
    const Result second = run({"--output", utf8_of(site_ / "sitemap.xml"), "site/sitemap.xml", "site"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "更新不要: すべてのファイルが最新の状態です。\n");
    EXPECT_EQ(messages(second.out).back(), "📊 合計（サイトマップ 4 件）: チェック: 8 件 / 更新: 0 件 / 未検出: 2 件 / 日付不正: 0 件");
    EXPECT_EQ(files(), after);
    for (const auto& [name, time] : times)
        EXPECT_EQ(fs::last_write_time(site_ / name), time) << name;
    // Entries that are not found do not make a check stale: gone.xml and gone.html are still
    // missing here, and the status is 0.
    EXPECT_EQ(run({"--check", "site/sitemap.xml", "site"}).status, 0);
}

// A check is stale where a listed sitemap is, and also where only the
// index's own lastmod of one lags behind its entries.
TEST_F(SitemapIndexTest, CheckIsStaleWhereAListedSitemapOrTheIndexIs)
{
    // A lastmod with only a date is current for a page changed at midnight of that day, so this
    // sitemap has nothing to update and leaves the index as the only thing that can be stale.
    const std::string current_pages =
        head + urlset + "<url><loc>https://example.com/a.html</loc><lastmod>2025-03-01</lastmod></url></urlset>";
    struct Case {
        const char* name;
        std::string entries;
        int status;
        std::string summary;
    };
    // Each case isolates one cause. The date of 2026 lies after b.html's 2025-04-01, so the index
    // entry is current and only the page counts. One second before midnight is enough for the
    // index to lag behind a.html. A lastmod that is no date is counted as such but is not stale,
    // and neither is a missing sitemap, so that case ends with 0.
    const Case cases[] = {
        {"a listed sitemap is stale", sitemap_entry("blog.xml.gz", "2026-01-01"), 3,
         "🔎 確認のみ（書き込みなし）: 更新が必要: 1 件 / チェック: 2 件 / 未検出: 0 件 / 日付不正: 0 件"},
        {"only the index lags", sitemap_entry("pages.xml", "2025-02-28T23:59:59Z"), 3,
         "🔎 確認のみ（書き込みなし）: 更新が必要: 1 件 / チェック: 2 件 / 未検出: 0 件 / 日付不正: 0 件"},
        {"all current", sitemap_entry("pages.xml", "2025-03-01T00:00:00Z"), 0,
         "🔎 確認のみ（書き込みなし）: 更新が必要: 0 件 / チェック: 2 件 / 未検出: 0 件 / 日付不正: 0 件"},
        {"the index's lastmod is not a date", sitemap_entry("pages.xml", "soon") + sitemap_entry("gone.xml"), 0,
         "🔎 確認のみ（書き込みなし）: 更新が必要: 0 件 / チェック: 3 件 / 未検出: 1 件 / 日付不正: 1 件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the place of the two-entry sitemap from SetUp, whose a.html entry is out of date
        // and would make the cases about pages.xml stale for another reason.
        write_file(site_ / "pages.xml", current_pages);
        write_index(c.entries);
        const std::map<std::string, std::string> before = files();

        const Result result = run({"--check", "site/sitemap.xml", "site"});

        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(messages(result.out).back(), c.summary);
        EXPECT_EQ(files(), before);
    }
}

// What cannot keep an index's links right, and an index that cannot be
// followed, are refused before anything is written.
TEST_F(SitemapIndexTest, RefusalsLeaveEveryFileAsItWas)
{
    // An index under another name, to be listed by the one under test.
    write_file(site_ / "other.xml", head + index_open + sitemap_entry("pages.xml") + "</sitemapindex>");
    // The second line is the 60 characters of the urlset tag and the 5 of the url tag, so the
    // input ends after 65, which is the column the expected message names. A change to either tag
    // moves it.
    write_file(site_ / "broken.xml", head + urlset + "<url>");
    const std::string wrong_output =
        "quillmere-cli: " +
        in_test_language("site/sitemap.xml is a sitemap index, and a copy of it elsewhere would still name the old "
                         "sitemaps: check it with --check, or update it and the sitemaps it lists in place with "
                         "--output site/sitemap.xml",
                         "site/sitemap.xml はサイトマップインデックスで、別の場所に保存したコピーは古い"
                         "サイトマップを指したままになります。--check でチェックするか、--output site/sitemap.xml "
                         "で、インデックスとそこに示されたサイトマップをその場で更新してください") +
        "\n";
    struct Case {
        const char* name;
        std::string entries;
        std::vector<std::string> options;
        int status;
        std::string last_line;  // of the log, or of standard error for a usage refusal
    };
    // Refusals of the command exit with 2 and are worded in the test's language; an index that
    // cannot be followed exits with 1 as a read failure. Where a bad entry follows pages.xml,
    // which is itself out of date, the unchanged files show that no listed sitemap is saved before
    // all of them have been read. The entry with ./ in its path names the same file as the first,
    // and the message quotes it as it was listed.
    const Case cases[] = {
        {"a dated copy", sitemap_entry("pages.xml"), {}, 2, wrong_output},
        {"another file", sitemap_entry("pages.xml"), {"--output", "site/copy.xml"}, 2, wrong_output},
        {"standard output", sitemap_entry("pages.xml"), {"--output", "-"}, 2, wrong_output},
        {"an index listing an index", sitemap_entry("pages.xml") + sitemap_entry("other.xml"),
         {"--output", "site/sitemap.xml"}, 1,
         "❌ XML読み込み失敗: the sitemap index lists another sitemap index, which is not followed: other.xml"},
        {"an index listing itself", sitemap_entry("sitemap.xml"), {"--output", "site/sitemap.xml"}, 1,
         "❌ XML読み込み失敗: the sitemap index lists another sitemap index, which is not followed: sitemap.xml"},
        {"one sitemap listed twice", sitemap_entry("pages.xml") + sitemap_entry("blog.xml.gz") +
                                         "<sitemap><loc>http://example.com/./pages.xml</loc></sitemap>",
         {"--check"}, 1, "❌ XML読み込み失敗: the sitemap index lists one sitemap twice: ./pages.xml"},
        {"a listed sitemap that is not well-formed", sitemap_entry("pages.xml") + sitemap_entry("broken.xml"),
         {"--output", "site/sitemap.xml"}, 1,
         "❌ XML読み込み失敗: broken.xml: no element found: line 2, column 65"},
    };
    // A vector, so that the case with a link can be added only where the host let the test make
    // one.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    if (make_symlink("pages.xml", site_ / "alias.xml")) {
        all.push_back({"one sitemap listed again through a link", sitemap_entry("pages.xml") + sitemap_entry("alias.xml"),
                       {"--check"}, 1, "❌ XML読み込み失敗: the sitemap index lists one sitemap twice: alias.xml"});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // Before the snapshot below, since the index belongs to the input and must be part of what
        // stays the same.
        write_index(c.entries);
        const std::map<std::string, std::string> before = files();
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"site/sitemap.xml", "site"});

        const Result result = run(args);

        EXPECT_EQ(result.status, c.status) << result.err;
        // A refusal of the command is looked for on standard error from the program's name
        // onwards. Were the name missing, substr would throw for the position find returns, and
        // the test would fail by that exception.
        if (c.status == 2) {
            // With --output - the log's reading line comes before it.
            EXPECT_EQ(result.err.substr(result.err.find("quillmere-cli: ")), c.last_line);
        } else {
            EXPECT_EQ(messages(result.out).back(), c.last_line);
            EXPECT_TRUE(result.err.starts_with("読み込みエラー: XMLの読み込みに失敗しました。\n")) << result.err;
        }
        EXPECT_EQ(files(), before);
    }
}

// Compressed sitemaps are read as they are published; a damaged or cut
// stream is a read failure that writes nothing.
TEST_F(SitemapIndexTest, CompressedSitemapsAreReadAndDamageRefused)
{
    const std::string document = head + urlset + "<url><loc>https://example.com/a.html</loc></url></urlset>";
    const std::string compressed = gzip(document);
    std::string flipped = compressed;
    // XOR with a value other than zero always changes the byte. The middle of the stream lies
    // beyond the 10-byte gzip header, so the file is still recognized as gzip and the damage is
    // met while inflating.
    flipped[flipped.size() / 2] ^= 0x55;
    // An empty last_line stands for the message about damage, whose detail in parentheses is not
    // compared, only the text around it.
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        std::string last_line;
        std::string file = "map.xml.gz";
    };
    // The split at byte 50 falls 11 characters into the urlset tag, after the 39 of the
    // declaration line, so neither member is a document by itself and both must be joined to be
    // read. A gzip stream ends in an 8-byte trailer, so cutting off 9 bytes takes that and the
    // last byte of the compressed data.
    const Case cases[] = {
        {"whole", compressed, 0, "📊 チェック: 1 件 / 更新: 1 件 / 未検出: 0 件 / 日付不正: 0 件"},
        {"whole, under a plain name, stays compressed", compressed, 0,
         "📊 チェック: 1 件 / 更新: 1 件 / 未検出: 0 件 / 日付不正: 0 件", "map.xml"},
        {"two members, as gzip -d reads them", gzip(document.substr(0, 50)) + gzip(document.substr(50)), 0,
         "📊 チェック: 1 件 / 更新: 1 件 / 未検出: 0 件 / 日付不正: 0 件"},
        {"current, left as it is", gzip(head + urlset +
                                         "<url><loc>https://example.com/a.html</loc><lastmod>2025-03-01</lastmod></url>"
                                         "</urlset>"),
         0, "🔍 更新不要。チェック: 1 件 / 未検出: 0 件 / 日付不正: 0 件"},
        {"cut short", compressed.substr(0, compressed.size() - 9), 1,
         "❌ XML読み込み失敗: the compressed sitemap is cut short: site/map.xml.gz"},
        {"a byte changed", flipped, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(site_ / c.file, c.bytes);

        // Source and target are the same path, so each case is an update in place and the file
        // read back below is the one the run was given.
        const Result result = run({"--output", "site/" + c.file, "site/" + c.file, "site"});

        EXPECT_EQ(result.status, c.status) << result.err;
        const std::string last = messages(result.out).back();
        if (c.last_line.empty()) {
            EXPECT_TRUE(last.starts_with("❌ XML読み込み失敗: the compressed sitemap is damaged (")) << last;
            EXPECT_TRUE(last.ends_with("): site/map.xml.gz")) << last;
        } else {
            EXPECT_EQ(last, c.last_line);
        }
        const std::string after = read_file(site_ / c.file);
        // Nothing to update means the very bytes that were written, compared without inflating
        // them: compressing the same document again could give other bytes.
        if (c.last_line.starts_with("🔍")) {
            EXPECT_EQ(after, c.bytes);
        } else if (c.status == 0) {
            // Holds for map.xml too, so it is the content read and not the name that decides
            // whether the result is compressed.
            EXPECT_TRUE(quillmere::starts_gzip(after));
            EXPECT_EQ(gunzip(after), written_head + urlset +
                                         "<url><loc>https://example.com/a.html</loc><lastmod>2025-03-01T00:00:00Z"
                                         "</lastmod></url></urlset>");
        } else {
            EXPECT_EQ(after, c.bytes);
        }
    }
}

// A document in which nothing is checked says so on standard error, in a
// check and in a run alike; the exit status stays that of the run.
TEST_F(SitemapIndexTest, DocumentWithoutEntriesIsWarnedOf)
{
    const std::string warning =
        "quillmere-cli: " +
        in_test_language("warning: site/map.xml holds no url or sitemap entries in the sitemap namespace "
                         "(http://www.sitemaps.org/schemas/sitemap/0.9), so nothing was checked",
                         "警告: site/map.xml には、サイトマップの名前空間"
                         "（http://www.sitemaps.org/schemas/sitemap/0.9）の url エントリも sitemap エントリも"
                         "ないため、何もチェックしていません") +
        "\n";
    const std::string notice = "更新不要: すべてのファイルが最新の状態です。\n";
    struct Case {
        const char* name;
        std::string document;
        std::vector<std::string> options;
    };
    // The last case names another file as its output, which for a sitemap index is refused with
    // status 2. Here it ends with 0, as a root element in another namespace does not count as an
    // index.
    const Case cases[] = {
        {"an empty urlset", head + urlset + "</urlset>", {"--check"}},
        {"entries in no namespace", head + "<urlset><url><loc>https://example.com/a.html</loc></url></urlset>", {}},
        {"an empty sitemap index", head + index_open + "</sitemapindex>", {"--check"}},
        {"an index in another namespace",
         head + "<sitemapindex xmlns=\"http://example.com/ns\"><sitemap><loc>https://example.com/pages.xml</loc>"
                "</sitemap></sitemapindex>",
         {"--output", "site/copy.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(site_ / "map.xml", c.document);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"site/map.xml", "site"});

        const Result result = run(args);

        EXPECT_EQ(result.status, 0) << result.err;
        // Compared as a whole, so the order counts as well: first the notice that all is current,
        // then the warning.
        EXPECT_EQ(result.err, notice + warning);
        // Only the last case names this file; for the others there is nothing to remove, which
        // fs::remove does not treat as an error.
        fs::remove(site_ / "copy.xml");
    }
}

#ifndef _WIN32
// The warning comes after the run, its check's summary line included, as a
// terminal that shows both streams together shows them.
TEST_F(SitemapIndexTest, NoEntriesWarningFollowsTheCheckSummary)
{
    write_file(site_ / "map.xml", head + urlset + "</urlset>");
    // Both streams go into one file, in the order they were written, which two separate captures
    // could not show. The file lies beside the site folder, not in it.
    const std::string command = "cd '" + root_.string() + "' && '" + program_under_test() +
                                "' --check site/map.xml site >both 2>&1";

    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::vector<std::string> lines = lines_of(read_file(root_ / "both"));
    // Must stop the test here: with fewer than two lines, size() - 2 would wrap around and index
    // far outside the vector.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines[lines.size() - 2].ends_with("] 🔎 確認のみ（書き込みなし）: 更新が必要: 0 件 / チェック: 0 件 / "
                                                 "未検出: 0 件 / 日付不正: 0 件"))
        << lines[lines.size() - 2];
    EXPECT_TRUE(lines.back().starts_with(
        in_test_language("quillmere-cli: warning: site/map.xml holds no url", "quillmere-cli: 警告: site/map.xml には")))
        << lines.back();
}
#endif

// A stream that inflates past the bound is stopped there, as a plain file
// of that size would be, without taking the memory it claims.
TEST_F(SitemapIndexTest, CompressedSitemapThatInflatesWithoutBoundIsRefused)
{
    quillmere::StringSink out;
    {
        quillmere::GzipSink sink(out);
        sink.write(head + urlset);
        const std::string spaces(std::size_t{1} << 20, ' ');
        // 257 blocks of 1 MiB are past the bound of 256 MiB on their own. Writing one block again
        // and again keeps the test from holding the inflated document in memory, and runs of
        // spaces compress to very little.
        for (int i = 0; i < 257; ++i)
            sink.write(spaces);
        sink.finish();
    }
    write_file(site_ / "bomb.xml.gz", out.bytes);

    const Result result = run({"--check", "site/bomb.xml.gz", "site"});

    // A read failure, not the 3 of a stale check. The urlset is never closed either, but the
    // message must name the size, which shows that the bound ended the reading.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(messages(result.out).back(),
              "❌ XML読み込み失敗: the compressed sitemap inflates to more than 256 MiB: site/bomb.xml.gz");
}

}  // namespace
