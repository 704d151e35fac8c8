/*
 * Runs whole update and check passes on real files in a scratch folder and compares three things:
 * the outcome returned, the reporter's events in order, and the bytes left on disk. A test first
 * builds the site files with chosen modification times, then writes a sitemap into a separate
 * folder, then starts the run. The fixed clock makes the dated copy's name known, so a test can
 * look for that copy or block it. Expected log texts are compared in full except where a trailing
 * "*" leaves the rest open.
 */
#include "run/update_run.h"

#include "failure.h"
#include "lastmod/lastmod.h"

#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/fixed_clock.h"
#include "support/host_differences.h"
#include "support/recording_reporter.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillmere;
using namespace quillmere::testing;

namespace {

// A site file to create before a run. For a folder entry the time is ignored, so it may be left
// empty.
struct SiteFile {
    std::string path;           // below the site folder; a trailing "/" makes a folder
    std::string utc_time;       // "YYYY-MM-DDTHH:MM:SS"
    // Added to the whole second of utc_time, so that a test can place a file between two seconds.
    long nanoseconds = 0;
};

// Entries count only in this namespace; DocumentsWithoutEntries shows that the same elements
// outside it are passed over.
const std::string urlset_open = "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">";
// Differs from copy_header in quotes and in the case of the encoding name, so a byte comparison
// shows that the declaration was written anew and not carried over from the input.
const std::string read_header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + urlset_open + "\n";
const std::string copy_header = "<?xml version='1.0' encoding='utf-8'?>\n" + urlset_open + "\n";

// Gets the reason from the parser itself, so an expected log line follows the parser's wording
// instead of repeating it here. The text must be one that parse_lastmod rejects.
std::string date_failure_reason(const std::string& text)
{
    try {
        parse_lastmod(text);
    } catch (const DateFormatFailure& failure) {
        return failure.what();
    }
    // Reached only when the text parsed: the test is marked failed but goes on, with an empty
    // reason.
    ADD_FAILURE() << text << " parsed";
    return {};
}

// An expected event ending in "*" matches any event that begins with the rest.
bool matches(const std::string& expected, const std::string& actual)
{
    // A lone "*" leaves a prefix of length zero and so matches any event. An event shorter than
    // the prefix compares unequal. The star counts only at the end; elsewhere it is an ordinary
    // character.
    if (!expected.empty() && expected.back() == '*')
        return actual.compare(0, expected.size() - 1, expected, 0, expected.size() - 1) == 0;
    return expected == actual;
}

// GoogleTest builds a new fixture object for each test, so no test sees files left by another.
class UpdateRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sitemap gets a folder apart from the site, so that counting the entries of maps_
        // shows whether a run wrote anything.
        fs::create_directories(site_);
        fs::create_directories(maps_);
    }

    void make_site(const std::vector<SiteFile>& files)
    {
        for (const SiteFile& file : files) {
            fs::path path = site_ / file.path;
            // back() needs a path that is not empty.
            if (file.path.back() == '/') {
                fs::create_directories(path);
                continue;
            }
            // Lets a nested path such as "b/c.html" be given without listing its folder first.
            fs::create_directories(path.parent_path());
            write_file(path, "<p>page</p>");
            // The time is set last because writing the content would move it to the present.
            set_time(path, file.utc_time, file.nanoseconds);
        }
    }

    static void set_time(const fs::path& path, const std::string& utc_time, long nanoseconds)
    {
        // The text names no offset and is taken as UTC, so "2025-03-01T00:00:05" gives a file that
        // the run logs as 00:00:05Z. Only whole seconds come from it; the fraction is handed over
        // separately.
        const Instant instant = parse_lastmod(utc_time);
        set_file_time(path, std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count(),
                      nanoseconds);
    }

    // A run on the given sitemap over the test's site folder.
    RunOutcome run_on(const fs::path& sitemap, RecordingReporter& reporter, const RunHooks& hooks)
    {
        return update_sitemap(utf8_of(sitemap), utf8_of(site_), reporter, hooks);
    }

    void expect_events(const std::vector<std::string>& actual, const std::vector<std::string>& expected)
    {
        // Differing counts end the comparison here, so the loop can use one index for both lists.
        // The printed list then shows which event is extra or absent.
        ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(matches(expected[i], actual[i])) << "event " << i << "\n  expected: " << expected[i]
                                                         << "\n  actual:   " << actual[i];
    }

    // Must stay declared before site_ and maps_: members are initialised in order of declaration,
    // and both of those call scratch_.path().
    ScratchFolder scratch_;
    fs::path site_ = scratch_.path() / "site";
    fs::path maps_ = scratch_.path() / "maps";
    // With this clock a saved copy is named fixed_copy_name. Tests that need a further hook set it
    // on their own copy.
    RunHooks hooks_{fixed_now, {}};
};

// One empty path is enough to stop the run. The single warning is the only event, so the guard
// acts before the line that announces reading. The test calls update_sitemap directly because
// run_on would supply the scratch site folder.
TEST_F(UpdateRunTest, GuardNeedsBothPaths)
{
    struct Case {
        const char* name;
        std::string sitemap, folder;
    };
    const Case cases[] = {{"neither", "", ""}, {"no folder", "sitemap.xml", ""}, {"no sitemap", "", "site"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReporter reporter;
        EXPECT_EQ(update_sitemap(c.sitemap, c.folder, reporter, hooks_), RunOutcome::stopped_by_guard);
        expect_events(reporter.events,
                      {"warning: エラー | XMLファイルとフォルダの両方を選択してください。"});
    }
}

// Here the notice comes before the log line, the reverse of the order that
// SaveFailureLogsBeforeItsNotice expects.
TEST_F(UpdateRunTest, ReadFailureShowsNoticeThenLogs)
{
    struct Case {
        const char* name;
        std::string bytes;  // empty with no file: the file does not exist
        bool exists;
        std::string reason;
    };
    // An empty file fails in the parser, with a fixed text and position. A missing file fails on
    // opening, where the wording is left open and only the path in it is checked.
    const Case cases[] = {
        {"empty file", "", true, "no element found: line 1, column 0"},
        {"missing file", "", false, "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path sitemap = maps_ / "sitemap.xml";
        // Clears the file of the case before; removing a file that does not exist is no error.
        fs::remove(sitemap);
        if (c.exists)
            write_file(sitemap, c.bytes);
        RecordingReporter reporter;
        EXPECT_EQ(run_on(sitemap, reporter, hooks_), RunOutcome::read_failed);
        if (c.reason == "*") {
            expect_events(reporter.events, {"log: XMLファイルを読み込み中...",
                                            "error: 読み込みエラー | XMLの読み込みに失敗しました。\n*",
                                            "log: ❌ XML読み込み失敗: *"});
            // Event 2 is the log line; the reason it carries must name the sitemap that could not
            // be read.
            EXPECT_NE(reporter.events[2].find(utf8_of(sitemap)), std::string::npos);
        } else {
            expect_events(reporter.events,
                          {"log: XMLファイルを読み込み中...",
                           "error: 読み込みエラー | XMLの読み込みに失敗しました。\n" + c.reason,
                           "log: ❌ XML読み込み失敗: " + c.reason});
        }
        EXPECT_FALSE(fs::exists(maps_ / fixed_copy_name));
    }
}

// Well-formed XML without a usable entry is not a read failure: the run ends as nothing to update,
// with 0 in each count.
TEST_F(UpdateRunTest, DocumentsWithoutEntries)
{
    struct Case {
        const char* name;
        std::string sitemap;
    };
    const Case cases[] = {
        {"no namespace", "<urlset><url><loc>http://example.com/a.html</loc></url></urlset>"},
        {"other namespace", "<urlset xmlns='urn:other'><url><loc>http://example.com/a.html</loc></url></urlset>"},
        {"sitemap index",
         "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">"
         "<sitemap><loc>http://example.com/a.html</loc></sitemap></sitemapindex>"},
    };
    // The file that the entries name does exist, so an entry picked up by mistake would be checked
    // and would change the counts.
    make_site({{"a.html", "2025-03-01T00:00:00"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(maps_ / "sitemap.xml", c.sitemap);
        RecordingReporter reporter;
        EXPECT_EQ(run_on(maps_ / "sitemap.xml", reporter, hooks_), RunOutcome::nothing_to_update);
        expect_events(reporter.events, {"log: XMLファイルを読み込み中...",
                                        "log: 🔍 更新不要。チェック: 0 件 / 未検出: 0 件 / 日付不正: 0 件",
                                        "information: 更新不要 | すべてのファイルが最新の状態です。"});
        EXPECT_FALSE(fs::exists(maps_ / fixed_copy_name));
    }
}

// The sitemap has 15 url elements. Two lack a usable loc and are skipped uncounted, which leaves
// 13 checked: 6 updated, 3 not found, 1 with a bad date and 3 already up to date.
TEST_F(UpdateRunTest, EveryKindOfEntryInOnePass)
{
    // The times sit close to the lastmod values below. day-late.html is one second past midnight
    // and counts as newer than 2025-03-01, while day-early.html is half a second past and does
    // not. later.html, at 12:00 UTC, is older than its lastmod, since 22:00+09:00 is 13:00 UTC.
    make_site({
        {"added.html", "2025-03-01T00:00:05"},
        {"blank.html", "2025-03-01T00:00:06"},
        {"same-second.html", "2025-03-01T12:34:56", 100'000'000},
        {"later.html", "2025-03-01T12:00:00"},
        {"day-late.html", "2025-03-01T00:00:01"},
        {"day-early.html", "2025-03-01T00:00:00", 500'000'000},
        {"bad-date.html", "2025-03-02T00:00:00"},
        {"twice.html", "2025-03-03T00:00:00"},
        {"two-lastmods.html", "2025-03-04T00:00:00"},
        {"dir/", ""},
    });
    // Entries differ in layout as well as in dates, because the copy must keep the white space
    // around them. A loc may be a full address or just a path such as /two-lastmods.html; both
    // lead to a file below the site folder.
    const std::string sitemap = read_header +
        "  <url><lastmod>2025-01-01</lastmod></url>\n"
        "  <url><loc> \n </loc></url>\n"
        "  <url>\n    <loc>http://example.com/added.html</loc>\n  </url>\n"
        "  <url>\n    <loc>http://example.com/missing.html</loc>\n  </url>\n"
        "  <url><loc>http://example.com/blank.html</loc><lastmod>  </lastmod></url>\n"
        "  <url><loc>http://example.com/same-second.html</loc><lastmod>2025-03-01T12:34:56.9Z</lastmod></url>\n"
        "  <url><loc>http://example.com/later.html</loc><lastmod>2025-03-01T22:00:00+09:00</lastmod></url>\n"
        "  <url><loc>http://example.com/day-late.html</loc><lastmod>2025-03-01</lastmod></url>\n"
        "  <url><loc>http://example.com/day-early.html</loc><lastmod>2025-03-01</lastmod></url>\n"
        "  <url><loc>http://example.com/bad-date.html</loc><lastmod> 2025/03/01 </lastmod></url>\n"
        "  <url><loc>http://example.com/twice.html</loc><lastmod>2025-01-01</lastmod></url>\n"
        "  <url><loc>http://example.com/twice.html</loc><lastmod>2025-01-01</lastmod></url>\n"
        "  <url><lastmod>2025-01-01</lastmod><loc>/two-lastmods.html</loc><lastmod>keep</lastmod></url>\n"
        "  <url><loc>http://example.com/../outside.html</loc><lastmod>2025-01-01</lastmod></url>\n"
        "  <url><loc>http://example.com/dir</loc><lastmod>2025-01-01</lastmod></url>\n"
        "</urlset>\n";
    write_file(maps_ / "sitemap.xml", sitemap);

    RecordingReporter reporter;
    EXPECT_EQ(run_on(maps_ / "sitemap.xml", reporter, hooks_), RunOutcome::saved);

    // The copy is saved beside the chosen sitemap, not in the site folder.
    const std::string save_path = utf8_of(maps_ / fixed_copy_name);
    // An absent lastmod is added and logged before the file is looked up, so missing.html gets two
    // lines and an added lastmod logs its old value as (空). A blank lastmod shows an empty old
    // value instead, while a malformed one is logged with its spaces kept. twice.html is updated
    // twice, as each entry is judged by its own lastmod. A folder, such as dir, counts as not
    // found.
    expect_events(reporter.events, {
        "log: XMLファイルを読み込み中...",
        "log: ⚠ <loc> が見つからない、または空です。スキップします。",
        "log: ⚠ <loc> が見つからない、または空です。スキップします。",
        "log: ℹ <lastmod> が無かったため新規追加: http://example.com/added.html",
        "log: ✅ 更新: added.html  [(空) -> 2025-03-01T00:00:05Z]",
        "log: ℹ <lastmod> が無かったため新規追加: http://example.com/missing.html",
        "log: ⚠ ファイルが見つかりません: missing.html",
        "log: ✅ 更新: blank.html  [ -> 2025-03-01T00:00:06Z]",
        "log: 🟢 最新です: same-second.html",
        "log: 🟢 最新です: later.html",
        "log: ✅ 更新: day-late.html  [2025-03-01 -> 2025-03-01T00:00:01Z]",
        "log: 🟢 最新です: day-early.html",
        "log: ⚠ 日付形式不正:  2025/03/01  (" + date_failure_reason(" 2025/03/01 ") + ")",
        "log: ✅ 更新: twice.html  [2025-01-01 -> 2025-03-03T00:00:00Z]",
        "log: ✅ 更新: twice.html  [2025-01-01 -> 2025-03-03T00:00:00Z]",
        "log: ✅ 更新: two-lastmods.html  [2025-01-01 -> 2025-03-04T00:00:00Z]",
        "log: ⚠ ファイルが見つかりません: ../outside.html",
        "log: ⚠ ファイルが見つかりません: dir",
        "log: 💾 6 件更新し、保存しました: " + save_path,
        "log: 📊 チェック: 13 件 / 更新: 6 件 / 未検出: 3 件 / 日付不正: 1 件",
        "information: 保存完了 | 6 件の<lastmod>を更新し、保存しました。\n\n保存先:\n" + save_path,
    });

    // The chosen sitemap keeps its bytes; changes go to the copy alone.
    EXPECT_EQ(read_file(maps_ / "sitemap.xml"), sitemap);
    // A new lastmod becomes the last child, after the line break and indent that stood before the
    // closing url tag. For missing.html it stays as an empty element. Of two lastmods only the
    // first is rewritten, and "keep" survives. Dates not updated keep their spelling, and the line
    // break after the closing urlset tag is not carried over.
    EXPECT_EQ(read_file(path_of(save_path)), with_host_line_ends(copy_header +
        "  <url><lastmod>2025-01-01</lastmod></url>\n"
        "  <url><loc> \n </loc></url>\n"
        "  <url>\n    <loc>http://example.com/added.html</loc>\n  <lastmod>2025-03-01T00:00:05Z</lastmod></url>\n"
        "  <url>\n    <loc>http://example.com/missing.html</loc>\n  <lastmod /></url>\n"
        "  <url><loc>http://example.com/blank.html</loc><lastmod>2025-03-01T00:00:06Z</lastmod></url>\n"
        "  <url><loc>http://example.com/same-second.html</loc><lastmod>2025-03-01T12:34:56.9Z</lastmod></url>\n"
        "  <url><loc>http://example.com/later.html</loc><lastmod>2025-03-01T22:00:00+09:00</lastmod></url>\n"
        "  <url><loc>http://example.com/day-late.html</loc><lastmod>2025-03-01T00:00:01Z</lastmod></url>\n"
        "  <url><loc>http://example.com/day-early.html</loc><lastmod>2025-03-01</lastmod></url>\n"
        "  <url><loc>http://example.com/bad-date.html</loc><lastmod> 2025/03/01 </lastmod></url>\n"
        "  <url><loc>http://example.com/twice.html</loc><lastmod>2025-03-03T00:00:00Z</lastmod></url>\n"
        "  <url><loc>http://example.com/twice.html</loc><lastmod>2025-03-03T00:00:00Z</lastmod></url>\n"
        "  <url><lastmod>2025-03-04T00:00:00Z</lastmod><loc>/two-lastmods.html</loc><lastmod>keep</lastmod></url>\n"
        "  <url><loc>http://example.com/../outside.html</loc><lastmod>2025-01-01</lastmod></url>\n"
        "  <url><loc>http://example.com/dir</loc><lastmod>2025-01-01</lastmod></url>\n"
        "</urlset>"));
}

// A lastmod added for a file that is not found changes the document in memory, but does not count
// as an update and so causes no save.
TEST_F(UpdateRunTest, NothingWrittenWhenAllUpToDate)
{
    // Midnight UTC equals the lastmod 09:00+09:00 below; an equal time counts as up to date.
    make_site({{"a.html", "2025-03-01T00:00:00"}});
    write_file(maps_ / "sitemap.xml", read_header +
        "<url><loc>http://example.com/a.html</loc><lastmod>2025-03-01T09:00:00+09:00</lastmod></url>\n"
        "<url><loc>http://example.com/b.html</loc></url>\n</urlset>");
    RecordingReporter reporter;
    EXPECT_EQ(run_on(maps_ / "sitemap.xml", reporter, hooks_), RunOutcome::nothing_to_update);
    expect_events(reporter.events, {
        "log: XMLファイルを読み込み中...",
        "log: 🟢 最新です: a.html",
        "log: ℹ <lastmod> が無かったため新規追加: http://example.com/b.html",
        "log: ⚠ ファイルが見つかりません: b.html",
        "log: 🔍 更新不要。チェック: 2 件 / 未検出: 1 件 / 日付不正: 0 件",
        "information: 更新不要 | すべてのファイルが最新の状態です。",
    });
    // Together with the count of 1 below, this shows that the sitemap is the only entry in the
    // folder.
    EXPECT_EQ(fs::directory_iterator(maps_)->path().filename(), "sitemap.xml");
    EXPECT_EQ(std::distance(fs::directory_iterator(maps_), fs::directory_iterator()), 1);
}

// A check logs what the update run logs up to the pass's end and writes
// nothing: where entries would change it stops before the save's lines.
TEST_F(UpdateRunTest, CheckWritesNothing)
{
    struct Case {
        const char* name;
        std::string entries;
        RunOutcome outcome;
        std::vector<std::string> events;
        // In the order checked, updated, missing, invalid date.
        RunCounts counts;
    };
    // In the first case a.html is listed twice: against 2025-01-01 it would be updated, against
    // 2025-03-01 its midnight time is equal and so up to date. The outcome depends on the one
    // entry that would change. In the second, a bad date beside a current entry still gives
    // nothing to update.
    const Case cases[] = {
        {"entries would be updated",
         "<url><loc>http://example.com/a.html</loc><lastmod>2025-01-01</lastmod></url>\n"
         "<url><loc>http://example.com/b.html</loc></url>\n"
         "<url><loc>http://example.com/a.html</loc><lastmod>2025-03-01</lastmod></url>\n",
         RunOutcome::would_update,
         {"log: XMLファイルを読み込み中...",
          "log: ✅ 更新: a.html  [2025-01-01 -> 2025-03-01T00:00:00Z]",
          "log: ℹ <lastmod> が無かったため新規追加: http://example.com/b.html",
          "log: ⚠ ファイルが見つかりません: b.html",
          "log: 🟢 最新です: a.html"},
         {3, 1, 1, 0}},
        {"all up to date",
         "<url><loc>http://example.com/a.html</loc><lastmod>2025-03-01</lastmod></url>\n"
         "<url><loc>http://example.com/a.html</loc><lastmod>March</lastmod></url>\n",
         RunOutcome::nothing_to_update,
         {"log: XMLファイルを読み込み中...",
          "log: 🟢 最新です: a.html",
          "log: ⚠ 日付形式不正: March (*",
          "log: 🔍 更新不要。チェック: 2 件 / 未検出: 0 件 / 日付不正: 1 件",
          "information: 更新不要 | すべてのファイルが最新の状態です。"},
         {2, 0, 0, 1}},
    };
    // One site serves both cases, as a check leaves the files as they are.
    make_site({{"a.html", "2025-03-01T00:00:00"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sitemap = read_header + c.entries + "</urlset>";
        write_file(maps_ / "sitemap.xml", sitemap);
        RecordingReporter reporter;
        // The counts come back in the result, which matters where entries would change: no summary
        // line is logged there.
        const RunResult result =
            check_sitemap(utf8_of(maps_ / "sitemap.xml"), utf8_of(site_), reporter, hooks_);
        EXPECT_EQ(result.outcome, c.outcome);
        expect_events(reporter.events, c.events);
        // Comparing the counts as lists makes a failure print the four numbers at once. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ((std::vector<size_t>{result.counts.checked, result.counts.updated, result.counts.missing,
                                       result.counts.invalid_date}),
                  (std::vector<size_t>{c.counts.checked, c.counts.updated, c.counts.missing,
                                       c.counts.invalid_date}));
        EXPECT_EQ(read_file(maps_ / "sitemap.xml"), sitemap);
        // Still one entry in the folder, so no dated copy was left beside the sitemap.
        EXPECT_EQ(std::distance(fs::directory_iterator(maps_), fs::directory_iterator()), 1);
    }
}

// A source that answers for all files at once is told every entry's file,
// found or not, in the entries' order, before it is asked for any time; the
// run then takes the found files' times from it alone.
TEST_F(UpdateRunTest, TimesComeFromTheGivenSource)
{
    // Records what the run announces and what it then asks for, and gives one fixed time for any
    // path.
    class FixedTimes : public FileTimes {
    public:
        std::vector<std::string> expected, asked;
        bool answers_all_at_once() const override { return true; }
        void expect(std::vector<std::string> full_paths) override
        {
            // Fails if a time was asked for before the list of files came.
            EXPECT_TRUE(asked.empty());
            expected = std::move(full_paths);
        }
        Instant time_of(const std::string& full_path) override
        {
            asked.push_back(full_path);
            // Later than both the files' real times and the 2025-03-15 entry. Read from disk,
            // a.html would be 2025-03-01 and up to date, so its update proves that the time came
            // from here.
            return parse_lastmod("2025-04-01T00:00:00Z");
        }
    };
    make_site({{"a.html", "2025-03-01T00:00:00"}, {"b/c.html", "2025-03-01T00:00:00"}});
    write_file(maps_ / "sitemap.xml", read_header +
        "<url><loc>http://example.com/a.html</loc><lastmod>2025-03-15</lastmod></url>\n"
        "<url><lastmod>2025-03-15</lastmod></url>\n"
        "<url><loc>http://example.com/missing.html</loc><lastmod>2025-03-15</lastmod></url>\n"
        "<url><loc>http://example.com/b/c.html</loc><lastmod>2025-04-01T00:00:00Z</lastmod></url>\n</urlset>");
    FixedTimes times;
    RunHooks hooks = hooks_;
    // The hook holds a plain pointer, so the source must outlive the run.
    hooks.file_times = &times;
    RecordingReporter reporter;
    EXPECT_EQ(run_on(maps_ / "sitemap.xml", reporter, hooks), RunOutcome::saved);
    const std::vector<std::string> found{utf8_of(site_ / "a.html"), utf8_of(site_ / "b" / "c.html")};
    // The entry without a loc names no file and is left out; missing.html is announced although it
    // does not exist.
    EXPECT_EQ(times.expected,
              (std::vector<std::string>{found[0], utf8_of(site_ / "missing.html"), found[1]}));
    // Times are asked for found files only, once for each of the two.
    EXPECT_EQ(times.asked, found);
    // Event 0 announces the reading; events 2 and 3 belong to the entry without a loc and to
    // missing.html, which puts b/c.html at 4. Its lastmod equals the source's time, so it is up to
    // date.
    EXPECT_EQ(reporter.events.at(1), "log: ✅ 更新: a.html  [2025-03-15 -> 2025-04-01T00:00:00Z]");
    EXPECT_EQ(reporter.events.at(4), "log: 🟢 最新です: b/c.html");
}

// A file that vanishes after it was found fails the time step before its
// lastmod is read, so even a malformed lastmod is not reported.
TEST_F(UpdateRunTest, FileGoneBeforeItsTimeIsRead)
{
    make_site({{"gone.html", "2025-03-01T00:00:00"}});
    write_file(maps_ / "sitemap.xml", read_header +
        "<url><loc>http://example.com/gone.html</loc><lastmod>not a date</lastmod></url>\n</urlset>");
    RunHooks hooks = hooks_;
    // The hook runs after the file was found and before its time is read, and the removal falls in
    // that gap.
    hooks.file_found = [](std::string_view path) { fs::remove(path_of(path)); };
    RecordingReporter reporter;
    // The failed entry does not end the run. It counts as checked, but not as updated, missing or
    // badly dated, hence 1, 0 and 0 in the summary.
    EXPECT_EQ(run_on(maps_ / "sitemap.xml", reporter, hooks), RunOutcome::nothing_to_update);
    expect_events(reporter.events, {
        "log: XMLファイルを読み込み中...",
        "log: ⚠ 処理中エラー: gone.html (*",
        "log: 🔍 更新不要。チェック: 1 件 / 未検出: 0 件 / 日付不正: 0 件",
        "information: 更新不要 | すべてのファイルが最新の状態です。",
    });
    // The log line opens with the path below the site folder; the full path can only come from the
    // reason that follows.
    EXPECT_NE(reporter.events[1].find(utf8_of(site_ / "gone.html")), std::string::npos);
}

TEST_F(UpdateRunTest, SaveFailureLogsBeforeItsNotice)
{
    make_site({{"a.html", "2025-03-01T00:00:00"}});
    const std::string sitemap = read_header + "<url><loc>http://example.com/a.html</loc></url>\n</urlset>";
    write_file(maps_ / "sitemap.xml", sitemap);
    // A folder of the copy's name makes the save fail whoever runs the test.
    fs::create_directory(maps_ / fixed_copy_name);
    RecordingReporter reporter;
    // The pass itself succeeds and logs its update; only the step after it fails, so no summary
    // line appears.
    EXPECT_EQ(run_on(maps_ / "sitemap.xml", reporter, hooks_), RunOutcome::save_failed);
    expect_events(reporter.events, {
        "log: XMLファイルを読み込み中...",
        "log: ℹ <lastmod> が無かったため新規追加: http://example.com/a.html",
        "log: ✅ 更新: a.html  [(空) -> 2025-03-01T00:00:00Z]",
        "log: ❌ 保存失敗: *",
        "error: 保存エラー | XMLの保存に失敗しました。\n*",
    });
    // Cuts the fixed opening off the log line, which leaves the bare reason.
    const std::string logged = reporter.events[3].substr(std::string("log: ❌ 保存失敗: ").size());
    // The notice puts its reason after the first line break, so the rest of the text can be
    // compared with the logged one.
    const std::string shown = reporter.events[4].substr(reporter.events[4].find('\n') + 1);
    EXPECT_EQ(logged, shown);
    EXPECT_NE(logged.find(fixed_copy_name), std::string::npos);
    // The failed save neither replaced nor removed the folder standing in its way.
    EXPECT_TRUE(fs::is_directory(maps_ / fixed_copy_name));
    EXPECT_EQ(read_file(maps_ / "sitemap.xml"), sitemap);
}

// The one case in which the chosen file is replaced: it carries the very name
// of the copy saved in the same second.
TEST_F(UpdateRunTest, CopyOfTheSameSecondReplacesEarlierCopy)
{
    make_site({{"a.html", "2025-03-01T00:00:00"}});
    // The sitemap is chosen under the name that the fixed clock gives to the copy, so source and
    // target are one path.
    const fs::path chosen = maps_ / fixed_copy_name;
    write_file(chosen, read_header + "<url><loc>http://example.com/a.html</loc></url>\n</urlset>");
    RecordingReporter reporter;
    EXPECT_EQ(run_on(chosen, reporter, hooks_), RunOutcome::saved);
    // The entry is still there with its new lastmod, so the source was read before it was
    // overwritten. The changed header shows that the file was written anew.
    EXPECT_EQ(read_file(chosen), with_host_line_ends(copy_header +
        "<url><loc>http://example.com/a.html</loc><lastmod>2025-03-01T00:00:00Z</lastmod></url>\n</urlset>"));
}

}  // namespace
