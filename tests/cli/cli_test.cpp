#include "cli_run.h"
#include "platform/path_rules.h"
#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/host_differences.h"
#include "support/scratch_folder.h"
#include "support/time_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillmere::testing;

namespace {

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root_ / "site");
        write_file(root_ / "site" / "a.html", "<p>a</p>");
        set_file_time(root_ / "site" / "a.html", 1740787200);  // 2025-03-01T00:00:00Z
    }

    // Runs the program in the test's folder, so relative paths are short.
    Result run(std::vector<std::string> args) { return run_cli(std::move(args), root_); }

    std::vector<fs::path> copies()
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            if (utf8_of(entry.path().filename()).starts_with("sitemap-"))
                found.push_back(entry.path());
        return found;
    }

    ScratchFolder scratch_;
    const fs::path root_ = scratch_.path();
};

const std::string sitemap_head =
    "<?xml version=\"1.0\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";

TEST_F(CliTest, UpdateRunSavesTheCopy)
{
    write_file(root_ / "sitemap.xml", sitemap_head + "<url><loc>http://example.com/a.html</loc></url>\n</urlset>\n");
    Result result = run({"sitemap.xml", "site"});
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(copies().size(), 1u);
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

// Tokyo's wall clock, nine hours ahead of UTC all year, at each second from
// `first` to `last`, as "YYYYMMDD-HHMMSS".
std::vector<std::string> tokyo_times(std::chrono::sys_seconds first, std::chrono::sys_seconds last)
{
    using namespace std::chrono;
    std::vector<std::string> times;
    for (sys_seconds instant = first; instant <= last; instant += 1s) {
        const sys_seconds tokyo = instant + 9h;
        const year_month_day date{floor<days>(tokyo)};
        const hh_mm_ss time{tokyo - floor<days>(tokyo)};
        char text[32];
        std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", int(date.year()), unsigned(date.month()),
                      unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                      int(time.seconds().count()));
        times.push_back(text);
    }
    return times;
}

// The copy's name and every stamp of the log carry the local time of the
// zone the program runs in, here Tokyo's, whatever the zone of the tests.
TEST_F(CliTest, CopyNameAndLogStampsAreLocalTime)
{
    const TimeZoneScope zone("Asia/Tokyo");
    ASSERT_TRUE(zone.entered()) << "the Windows tests run with TZ=" << windows_test_zone;
    write_file(root_ / "sitemap.xml", sitemap_head + "<url><loc>http://example.com/a.html</loc></url>\n</urlset>\n");
    const auto now = [] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); };
    const std::chrono::sys_seconds started = now();
    Result result = run({"sitemap.xml", "site"});
    const std::vector<std::string> times = tokyo_times(started, now());
    const auto one_of_times = [&](const std::string& text) {
        return std::find(times.begin(), times.end(), text) != times.end();
    };

    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(copies().size(), 1u);
    const std::string name = utf8_of(copies()[0].filename());
    EXPECT_TRUE(name.size() == 27 && one_of_times(name.substr(8, 15))) << name << " " << times.front();
    for (const std::string& line : lines_of(result.out)) {
        const std::string stamp = line.substr(1, 8);
        EXPECT_TRUE(std::any_of(times.begin(), times.end(), [&](const std::string& time) {
            return stamp == time.substr(9, 2) + ":" + time.substr(11, 2) + ":" + time.substr(13, 2);
        })) << line << " " << times.front();
    }
}

TEST_F(CliTest, NothingToUpdateWritesNothing)
{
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
        EXPECT_EQ(read_file(root_ / "sitemap.xml"), c.sitemap);
    }
}

TEST_F(CliTest, UsageErrorsExitWithTwo)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string err_start;
    };
    const std::string usage = in_test_language(english_usage_line, japanese_usage_line);
    const std::string no_operands =
        "quillmere-cli: " + in_test_language("expected SITEMAP and FOLDER", "SITEMAP と FOLDER を指定してください");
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
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(CliTest, HelpAndVersion)
{
    Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(in_test_language(english_usage_line, japanese_usage_line))) << help.out;
    EXPECT_TRUE(help.out.ends_with(in_test_language("  3  with --check: at least one entry would be updated (of a sitemap index:\n"
                                                    "     of a listed sitemap, or the index's own)\n",
                                                    "  3  --check で、更新が必要なエントリが 1 件以上あった。\n"
                                                    "     サイトマップインデックスでは、示されたサイトマップのエントリと、\n"
                                                    "     インデックス自体のエントリが対象\n")))
        << help.out;
    Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quillmere-cli 2.0.1\n");
}

TEST_F(CliTest, DoubleDashAllowsPathsStartingWithHyphen)
{
    fs::rename(root_ / "site", root_ / "-site");
    write_file(root_ / "-map.xml", sitemap_head + "<url><loc>/a.html</loc><lastmod>2025-03-01</lastmod></url>\n</urlset>");
    Result result = run({"--", "-map.xml", "-site"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(messages(result.out).at(1), "🟢 最新です: a.html");

    // A lone "-" is a path without "--" too.
    fs::rename(root_ / "-site", root_ / "-");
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

    Result result = run({"地図/sitemap.xml", "サイト"});

    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(copies().size(), 1u);
    const std::string separator(1, quillmere::separator_put_in(quillmere::host_path_rules));
    const std::string save_path = "地図" + separator + utf8_of(copies()[0].filename());
    EXPECT_EQ(messages(result.out), (std::vector<std::string>{
        "XMLファイルを読み込み中...",
        "ℹ <lastmod> が無かったため新規追加: https://example.com/記事/%E4%B8%80.html",
        "✅ 更新: 記事/一.html  [(空) -> 2025-03-01T00:00:00Z]",
        "⚠ ファイルが見つかりません: 記事/二.html",
        "💾 1 件更新し、保存しました: " + save_path,
        "📊 チェック: 2 件 / 更新: 1 件 / 未検出: 1 件 / 日付不正: 0 件",
    }));
    EXPECT_EQ(result.err, "保存完了: 1 件の<lastmod>を更新し、保存しました。\n\n保存先:\n" + save_path + "\n");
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
