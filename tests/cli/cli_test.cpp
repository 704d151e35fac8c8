/*
 * Starts quillmere-cli as a separate process on small sitemaps and page files, then checks its
 * exit status, both of its outputs and the files it leaves behind. A test usually writes a sitemap
 * under the scratch folder, calls run, and compares messages(result.out) for the log, result.err
 * for the notices and copies() for the saved sitemap. The statuses expected are 0 for a finished
 * run, 1 for an unreadable sitemap, 2 for a usage error and 3 for a check that finds stale
 * entries. Tests that loop over cases stay in one folder, so each pass must rewrite the sitemap or
 * remove the copies of the pass before wherever these would affect its result.
 */
#include "cli_run.h"
#include "platform/path_rules.h"
#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/host_differences.h"
#include "support/scratch_folder.h"
#include "support/time_zone.h"
#include "support/zone_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillmere::testing;

namespace {

// GoogleTest builds a new fixture object for each test, so SetUp runs again each time and a test
// may rename or delete what it finds here.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root_ / "site");
        write_file(root_ / "site" / "a.html", "<p>a</p>");
        // The time has to be set after the write, which would otherwise leave the file with the
        // present time. The expected log lines and <lastmod> values in the tests below spell out
        // this very instant, so changing it means changing them too.
        set_file_time(root_ / "site" / "a.html", 1740787200);  // 2025-03-01T00:00:00Z
    }

    // Runs the program in the test's folder, so relative paths are short.
    Result run(std::vector<std::string> args) { return run_cli(std::move(args), root_); }

    // Finds saved copies by name anywhere under the root, since a copy lands beside its sitemap
    // and that may be in a subfolder. The hyphen in the prefix matters: "sitemap.xml" has a dot in
    // that place and is not counted. The walk is over before the list is returned, so callers can
    // delete the files while looping over the result. The order is whatever the directory iterator
    // gives, so index 0 is only meaningful once the size is known to be 1.
    std::vector<fs::path> copies()
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            if (utf8_of(entry.path().filename()).starts_with("sitemap-"))
                found.push_back(entry.path());
        return found;
    }

    // Must stay declared before root_: members are initialised in the order of declaration, and
    // root_ takes its value from scratch_.path().
    ScratchFolder scratch_;
    const fs::path root_ = scratch_.path();
};

// Leaves <urlset> open; each test appends its <url> entries and the closing tag.
const std::string sitemap_head =
    "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";

TEST_F(CliTest, UpdateRunSavesTheCopy)
{
    // The entry has no <lastmod>, so the run logs an extra line for the added element and shows
    // the old value as (空), empty.
    write_file(root_ / "sitemap.xml", sitemap_head + "<url><loc>http://example.com/a.html</loc></url>\n</urlset>\n");
    Result result = run({"sitemap.xml", "site"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Fatal on purpose, because the next line indexes the list and an empty one would be undefined
    // behaviour.
    ASSERT_EQ(copies().size(), 1u);
    // The sitemap is given as a bare file name, so the path the program prints is the copy's name
    // with no folder before it.
    const std::string save_path = copies()[0].filename().string();
    EXPECT_EQ(messages(result.out), (std::vector<std::string>{
        "XMLファイルを読み込み中...",
        "ℹ <lastmod> が無かったため新規追加: http://example.com/a.html",
        "✅ 更新: a.html  [(空) -> 2025-03-01T00:00:00Z]",
        "💾 1 件更新し、保存しました: " + save_path,
        "📊 チェック: 1 件 / 更新: 1 件 / 未検出: 0 件 / 日付不正: 0 件",
    }));
    EXPECT_EQ(result.err, "保存完了: 1 件の<lastmod>を更新し、保存しました。\n\n保存先:\n" + save_path + "\n");
    EXPECT_NE(read_file(copies()[0]).find("<lastmod>2025-03-01T00:00:00Z</lastmod>"), std::string::npos);
}

// The copy's name and every stamp of the log carry the local time of the
// zone the program runs in, whatever the zone of the tests: a day ahead of
// UTC's date in Tokyo, behind it by a half-hour offset in St. John's, in
// daylight saving or not as the day of the run has it.
TEST_F(CliTest, CopyNameAndLogStampsAreLocalTime)
{
    write_file(root_ / "sitemap.xml", sitemap_head + "<url><loc>http://example.com/a.html</loc></url>\n</urlset>\n");
    // Rounded down to whole seconds, as the stamps have no fractions. A run begun at 10.9 s may
    // stamp itself with second 10, which a start time that was not rounded would place before the
    // run.
    const auto now = [] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); };
    int checked = 0;
    for (const std::string& zone_name : clock_zones) {
        SCOPED_TRACE(zone_name);
        // A named variable, so that the zone lasts until the end of this pass and covers both the
        // run and the comparison.
        const TimeZoneScope zone(zone_name);
        // A Windows process keeps the zone it started in; CTest runs this
        // test there once in each zone.
        if (!zone.entered())
            continue;
        // Clears the copy of the previous zone, so that the single copy found after the run
        // belongs to this one. The sitemap itself needs no rewriting: updates go to the copy, and
        // its entry still lacks a <lastmod>.
        for (const fs::path& copy : copies())
            fs::remove(copy);
        const std::chrono::sys_seconds started = now();
        Result result = run({"sitemap.xml", "site"});
        // The second now() is read after the program has ended, so the range spans the whole run,
        // and a stamp may match any of its seconds.
        const std::vector<std::string> times = wall_clock_names(zone_name, started, now());
        const auto one_of_times = [&](const std::string& text) {
            return std::find(times.begin(), times.end(), text) != times.end();
        };

        EXPECT_EQ(result.status, 0) << result.err;
        ASSERT_EQ(copies().size(), 1u);
        const std::string name = utf8_of(copies()[0].filename());
        // 27 characters are the 8 of "sitemap-", 15 of date and time, and 4 for the extension.
        EXPECT_TRUE(name.size() == 27 && one_of_times(name.substr(8, 15))) << name << " " << times.front();
        for (const std::string& line : lines_of(result.out)) {
            // Skips the opening bracket of "[HH:MM:SS] " and takes the eight characters after it.
            const std::string stamp = line.substr(1, 8);
            EXPECT_TRUE(std::any_of(times.begin(), times.end(), [&](const std::string& time) {
                // Hours, minutes and seconds sit at positions 9, 11 and 13 of the 15-character
                // time, so a time ending in 090507 is compared as 09:05:07.
                return stamp == time.substr(9, 2) + ":" + time.substr(11, 2) + ":" + time.substr(13, 2);
            })) << line << " " << times.front();
        }
        ++checked;
    }
    // Without this count the test would pass having checked nothing if no zone could be entered.
    EXPECT_GT(checked, 0) << "no zone for TZ=" << zone_of_process();
}

TEST_F(CliTest, NothingToUpdateWritesNothing)
{
    // A date alone counts as current for a file modified at midnight UTC of that day, which is
    // exactly the time SetUp gives a.html.
    write_file(root_ / "sitemap.xml", sitemap_head +
        "<url><loc>http://example.com/a.html</loc><lastmod>2025-03-01</lastmod></url>\n</urlset>\n");
    Result result = run({"sitemap.xml", "site"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(messages(result.out), (std::vector<std::string>{
        "XMLファイルを読み込み中...",
        "🟢 最新です: a.html",
        "🔍 更新不要。チェック: 1 件 / 未検出: 0 件 / 日付不正: 0 件",
    }));
    EXPECT_EQ(result.err, "更新不要: すべてのファイルが最新の状態です。\n");
    EXPECT_TRUE(copies().empty());
}

TEST_F(CliTest, ReadFailureExitsWithOne)
{
    write_file(root_ / "sitemap.xml", "");
    Result result = run({"sitemap.xml", "site"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "読み込みエラー: XMLの読み込みに失敗しました。\nno element found: line 1, column 0\n");
    EXPECT_EQ(messages(result.out), (std::vector<std::string>{
        "XMLファイルを読み込み中...",
        "❌ XML読み込み失敗: no element found: line 1, column 0",
    }));
}

// A check logs the run's lines, ends with its own summary line, and saves
// nothing; a stale sitemap makes it exit with 3.
TEST_F(CliTest, CheckWritesNothingAndExitsWithThreeWhenStale)
{
    // Both outputs are compared whole, so an empty err demands that nothing at all is written to
    // standard error, as in the stale case.
    struct Case {
        const char* name;
        std::string sitemap;
        int status;
        std::vector<std::string> messages;
        std::string err;
    };
    const Case cases[] = {
        {"stale",
         sitemap_head + "<url><loc>http://example.com/a.html</loc><lastmod>2025-01-01</lastmod></url>\n</urlset>\n", 3,
         {"XMLファイルを読み込み中...",
          "✅ 更新: a.html  [2025-01-01 -> 2025-03-01T00:00:00Z]",
          "🔎 確認のみ（書き込みなし）: 更新が必要: 1 件 / チェック: 1 件 / 未検出: 0 件 / 日付不正: 0 件"},
         ""},
        {"up to date",
         sitemap_head + "<url><loc>http://example.com/a.html</loc><lastmod>2025-03-01</lastmod></url>\n</urlset>\n", 0,
         {"XMLファイルを読み込み中...",
          "🟢 最新です: a.html",
          "🔍 更新不要。チェック: 1 件 / 未検出: 0 件 / 日付不正: 0 件",
          "🔎 確認のみ（書き込みなし）: 更新が必要: 0 件 / チェック: 1 件 / 未検出: 0 件 / 日付不正: 0 件"},
         "更新不要: すべてのファイルが最新の状態です。\n"},
        {"unreadable", "", 1,
         {"XMLファイルを読み込み中...", "❌ XML読み込み失敗: no element found: line 1, column 0"},
         "読み込みエラー: XMLの読み込みに失敗しました。\nno element found: line 1, column 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(root_ / "sitemap.xml", c.sitemap);
        Result result = run({"--check", "sitemap.xml", "site"});
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(messages(result.out), c.messages);
        EXPECT_EQ(result.err, c.err);
        EXPECT_TRUE(copies().empty());
        // Besides making no copy, a check must leave the sitemap itself byte for byte as it was.
        EXPECT_EQ(read_file(root_ / "sitemap.xml"), c.sitemap);
    }
}

// The lines quillmere-cli puts together itself, compared whole, with each
// number in them different from the others, so that two swapped show: the
// check's summary, the closing notices and the warning about file times
// that look reset. 20 files are found, 18 of them within seconds of one
// another; 4 entries are stale, 3 have a lastmod that is no date, 2 name
// no file. Without the stale entries, 15 of the 16 files found are close.
TEST_F(CliTest, OwnLinesGiveEachCountInItsPlace)
{
    constexpr long long first_time = 1740787200;  // 2025-03-01T00:00:00Z
    const auto sitemap = [](bool with_stale) {
        std::string entries;
        for (int i = 0; i < 20; ++i) {
            // Stale are 0, 5, 10 and 15, which makes 4; invalid are 1, 6 and 11, which makes 3, as
            // the limit of 15 leaves out 16. The other 13 get a date in 2030, later than their
            // files, and count as up to date. With the two entries that name no file, 22 are
            // checked, or 18 once the stale ones are dropped.
            const bool stale = i % 5 == 0, invalid = i % 5 == 1 && i < 15;
            if (stale && !with_stale)
                continue;
            const char* lastmod = stale ? "2000-01-01" : invalid ? "not a date" : "2030-01-01";
            entries += "<url><loc>https://example.com/p" + std::to_string(i) + ".html</loc><lastmod>" + lastmod +
                       "</lastmod></url>\n";
        }
        entries += "<url><loc>https://example.com/gone1.html</loc></url>\n"
                   "<url><loc>https://example.com/gone2.html</loc></url>\n";
        return sitemap_head + entries + "</urlset>\n";
    };
    for (int i = 0; i < 20; ++i) {
        const fs::path page = root_ / "site" / ("p" + std::to_string(i) + ".html");
        write_file(page, "<p>page</p>");
        // Offsets of 0 to 4 seconds keep 18 pages close together, while 15 and 16 stand apart at
        // 100 and 200 seconds. Page 15 is stale and page 16 is not, so dropping the stale entries
        // removes three close pages and one distant one: 18 of 20 becomes 15 of 16. The a.html
        // from SetUp has no entry here and is not counted.
        set_file_time(page, first_time + (i == 15 ? 100 : i == 16 ? 200 : i % 5));
    }
    // The two languages give the numbers in opposite order, the Japanese text naming the total
    // first, so a swap in either would show.
    const auto warning = [](int close, int found) {
        const std::string of = std::to_string(close), all = std::to_string(found);
        return "quillmere-cli: " +
               in_test_language("warning: " + of + " of " + all +
                                    " files found were modified within 10 seconds of one another, so their times "
                                    "look reset (a fresh checkout, an unpacked archive or a copy that did not keep "
                                    "them) rather than the times of their last edits",
                                "警告: 見つかったファイル " + all + " 件のうち " + of + " 件が、互いに 10 秒以内に"
                                "更新されています。最後に編集した日時ではなく、リセットされた日時のようです"
                                "（チェックアウトした直後、アーカイブを展開したあと、日時を保たずにコピーしたあとなど）") +
               "\n";
    };
    const std::string nothing_to_update = "更新不要: すべてのファイルが最新の状態です。\n";
    struct Case {
        const char* name;
        bool check, with_stale;
        int status;
        std::vector<std::string> last_lines;  // of the log; "COPY" stands for the dated copy's name
        std::string err;
    };
    const Case cases[] = {
        {"check, entries stale", true, true, 3,
         {"🔎 確認のみ（書き込みなし）: 更新が必要: 4 件 / チェック: 22 件 / 未検出: 2 件 / 日付不正: 3 件"},
         warning(18, 20)},
        {"update, entries stale", false, true, 0,
         {"💾 4 件更新し、保存しました: COPY", "📊 チェック: 22 件 / 更新: 4 件 / 未検出: 2 件 / 日付不正: 3 件"},
         "保存完了: 4 件の<lastmod>を更新し、保存しました。\n\n保存先:\nCOPY\n" + warning(18, 20)},
        {"check, none stale", true, false, 0,
         {"🔍 更新不要。チェック: 18 件 / 未検出: 2 件 / 日付不正: 3 件",
          "🔎 確認のみ（書き込みなし）: 更新が必要: 0 件 / チェック: 18 件 / 未検出: 2 件 / 日付不正: 3 件"},
         nothing_to_update + warning(15, 16)},
        {"update, none stale", false, false, 0, {"🔍 更新不要。チェック: 18 件 / 未検出: 2 件 / 日付不正: 3 件"},
         nothing_to_update + warning(15, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(root_ / "sitemap.xml", sitemap(c.with_stale));
        std::vector<std::string> args{"sitemap.xml", "site"};
        if (c.check)
            args.insert(args.begin(), "--check");
        const Result result = run(args);
        const std::string copy = copies().empty() ? "" : utf8_of(copies()[0].filename());
        // Replaces the first "COPY" only, and returns a text without it unchanged, so it can be
        // applied to the expected texts of every case.
        const auto with_copy = [&](std::string text) {
            if (const size_t at = text.find("COPY"); at != std::string::npos)
                text.replace(at, 4, copy);
            return text;
        };
        EXPECT_EQ(result.status, c.status);
        const std::vector<std::string> logged = messages(result.out);
        // Stops the test before the subtraction below, which is unsigned and would wrap round to a
        // huge index if fewer lines were logged than expected.
        ASSERT_GE(logged.size(), c.last_lines.size());
        for (size_t i = 0; i < c.last_lines.size(); ++i)
            EXPECT_EQ(logged[logged.size() - c.last_lines.size() + i], with_copy(c.last_lines[i]));
        EXPECT_EQ(result.err, with_copy(c.err));
        EXPECT_EQ(copies().size(), c.check || !c.with_stale ? 0u : 1u);
        // The next case counts copies in the same folder, so this one's must go.
        for (const fs::path& made : copies())
            fs::remove(made);
    }
}

TEST_F(CliTest, UsageErrorsExitWithTwo)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Only the beginning of standard error is compared, so the text after the first usage line
        // can change without breaking these cases.
        std::string err_start;
    };
    const std::string usage = in_test_language(english_usage_line, japanese_usage_line);
    const std::string no_operands =
        "quillmere-cli: " + in_test_language("expected SITEMAP and FOLDER", "SITEMAP と FOLDER を指定してください");
    // The last two cases have the right number of operands, one of them empty. They get past the
    // operand count and meet a different message, which is Japanese in either test language.
    const Case cases[] = {
        {"no operands", {}, no_operands + "\n" + usage},
        {"one operand", {"sitemap.xml"}, no_operands + "\n" + usage},
        {"three operands", {"a", "b", "c"}, no_operands + "\n" + usage},
        {"unknown option", {"--dry-run", "a", "b"},
         "quillmere-cli: " + in_test_language("unknown option", "不明なオプションです:") + " --dry-run\n" + usage},
        {"empty path stopped by the guard", {"", "site"},
         "エラー: XMLファイルとフォルダの両方を選択してください。\n"},
        {"empty path in a check", {"--check", "sitemap.xml", ""},
         "エラー: XMLファイルとフォルダの両方を選択してください。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.starts_with(c.err_start)) << result.err;
        // The refusal comes before any log line, even the one about reading the file.
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(CliTest, HelpAndVersion)
{
    Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(in_test_language(english_usage_line, japanese_usage_line))) << help.out;
    // With the start checked above, this pins the two ends of the help and leaves the middle free
    // to change. The description of status 3 must remain the last thing printed.
    EXPECT_TRUE(help.out.ends_with(in_test_language("  3  with --check: at least one entry would be updated (of a sitemap index:\n"
                                                    "     of a listed sitemap, or the index's own)\n",
                                                    "  3  --check で、更新が必要なエントリが 1 件以上あった。\n"
                                                    "     サイトマップインデックスでは、示されたサイトマップのエントリと、\n"
                                                    "     インデックス自体のエントリが対象\n")))
        << help.out;
    Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Compared whole and the same in both languages, so a new version number has to be entered
    // here as well.
    EXPECT_EQ(version.out, "quillmere-cli 2.0.1\n");
}

TEST_F(CliTest, DoubleDashAllowsPathsStartingWithHyphen)
{
    // Renaming the folder does not touch the modification time of a.html inside it, so the entry
    // dated 2025-03-01 is still up to date.
    fs::rename(root_ / "site", root_ / "-site");
    write_file(root_ / "-map.xml", sitemap_head + "<url><loc>/a.html</loc><lastmod>2025-03-01</lastmod></url>\n</urlset>");
    Result result = run({"--", "-map.xml", "-site"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Index 1 is the line after the one about reading the file. at() throws when the log is
    // shorter, which fails the test instead of reading past the end.
    EXPECT_EQ(messages(result.out).at(1), "🟢 最新です: a.html");

    // A lone "-" is a path without "--" too.
    fs::rename(root_ / "-site", root_ / "-");
    // The sitemap loses its hyphen so that "-" is the only operand starting with one in a run
    // without "--".
    fs::rename(root_ / "-map.xml", root_ / "map.xml");
    Result lone = run({"map.xml", "-"});
    EXPECT_EQ(lone.status, 0) << lone.err;
    EXPECT_EQ(messages(lone.out).at(1), "🟢 最新です: a.html");
}

// Folder and file names in Japanese and a sitemap with CR LF line ends: the
// arguments arrive whole, the log lines are the same on every system, and the
// copy has the host's line ends and its separator before the copy's name.
TEST_F(CliTest, JapaneseNamesAndCrLfSitemap)
{
    const fs::path site = root_ / path_of("サイト"), maps = root_ / path_of("地図");
    // %E4%B8%80 in the sitemap below is the UTF-8 form of 一, so the first entry finds this page
    // only if its address is decoded. No file is made for 二.html, which gives the run its one
    // missing entry.
    const fs::path page = site / path_of("記事") / path_of("一.html");
    fs::create_directories(page.parent_path());
    fs::create_directories(maps);
    write_file(page, "<p>一</p>");
    set_file_time(page, 1740787200);  // 2025-03-01T00:00:00Z
    write_file(maps / "sitemap.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n"
               "  <url>\r\n    <loc>https://example.com/記事/%E4%B8%80.html</loc>\r\n  </url>\r\n"
               "  <url>\r\n    <loc>https://example.com/記事/二.html</loc>\r\n    <lastmod>2025-01-01</lastmod>\r\n"
               "  </url>\r\n</urlset>\r\n");

    // The argument uses "/" on every host, while the path printed for the copy has the host's own
    // separator, which is why save_path is put together from separator.
    Result result = run({"地図/sitemap.xml", "サイト"});

    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(copies().size(), 1u);
    const std::string separator(1, quillmere::separator_put_in(quillmere::host_path_rules));
    const std::string save_path = "地図" + separator + utf8_of(copies()[0].filename());
    // The line about the added element shows the address as the sitemap writes it, percent signs
    // included; the lines about files show the decoded path with "/".
    EXPECT_EQ(messages(result.out), (std::vector<std::string>{
        "XMLファイルを読み込み中...",
        "ℹ <lastmod> が無かったため新規追加: https://example.com/記事/%E4%B8%80.html",
        "✅ 更新: 記事/一.html  [(空) -> 2025-03-01T00:00:00Z]",
        "⚠ ファイルが見つかりません: 記事/二.html",
        "💾 1 件更新し、保存しました: " + save_path,
        "📊 チェック: 2 件 / 更新: 1 件 / 未検出: 1 件 / 日付不正: 0 件",
    }));
    EXPECT_EQ(result.err, "保存完了: 1 件の<lastmod>を更新し、保存しました。\n\n保存先:\n" + save_path + "\n");
    // The input's CR LF must not survive as such: the expected text is written with "\n" and
    // converted to the host's line ends. The XML declaration comes out in single quotes, nothing
    // follows </urlset>, and the new <lastmod> stands directly before </url>, after the line break
    // and two spaces that were already there. The missing entry keeps its old date.
    EXPECT_EQ(read_file(copies()[0]),
              with_host_line_ends(
                  "<?xml version='1.0' encoding='utf-8'?>\n"
                  "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
                  "  <url>\n    <loc>https://example.com/記事/%E4%B8%80.html</loc>\n"
                  "  <lastmod>2025-03-01T00:00:00Z</lastmod></url>\n"
                  "  <url>\n    <loc>https://example.com/記事/二.html</loc>\n    <lastmod>2025-01-01</lastmod>\n"
                  "  </url>\n</urlset>"));
}

}  // namespace
