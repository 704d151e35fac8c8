// Update runs on sitemaps of the shapes the protocol's extensions give them
// in the wild: news, images, video and alternate languages, with their
// usual prefixes and with unusual ones. Each run updates some entries; its
// copy is compared byte for byte with the expected one, and its events whole.
#include "run/update_run.h"

#include "document_test_support.h"
#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/fixed_clock.h"
#include "support/host_differences.h"
#include "support/recording_reporter.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillmere;
using namespace quillmere::testing;

namespace {

struct Page {
    std::string path;  // below the site folder
    std::int64_t time;
};

TEST(SitemapExtensions, UpdatedCopiesKeepEveryExtensionByteForByte)
{
    // 2024-01-02, 2024-02-01, 2024-02-02, 2024-03-02, 2024-06-01T12:00:00Z
    // and 2024-06-02 at midnight UTC.
    constexpr std::int64_t jan_2 = 1704153600, feb_1 = 1706745600, feb_2 = 1706832000, mar_2 = 1709337600,
                           jun_1_noon = 1717243200, jun_2 = 1717286400;
    struct Case {
        const char* sitemap;
        const char* expected;
        std::vector<Page> pages;
        std::vector<std::string> events;  // "COPY" stands for the copy's path
    };
    const Case cases[] = {
        {"news_sitemap.xml", "news_sitemap.expected.xml",
         {{"news/2024/06/merger.html", jun_2}, {"news/2024/06/天気.html", jun_1_noon},
          {"news/2024/06/old.html", jun_2}},
         {"log: XMLファイルを読み込み中...",
          "log: ✅ 更新: news/2024/06/merger.html  [2024-06-01T09:00:00+09:00 -> 2024-06-02T00:00:00Z]",
          "log: ✅ 更新: news/2024/06/天気.html  [2024-06-01 -> 2024-06-01T12:00:00Z]",
          "log: 🟢 最新です: news/2024/06/old.html",
          "log: 💾 2 件更新し、保存しました: COPY",
          "log: 📊 チェック: 3 件 / 更新: 2 件 / 未検出: 0 件 / 日付不正: 0 件",
          "information: 保存完了 | 2 件の<lastmod>を更新し、保存しました。\n\n保存先:\nCOPY"}},
        {"image_video_sitemap.xml", "image_video_sitemap.expected.xml",
         {{"gallery.html", feb_1}, {"videos/grilling.html", feb_2}},
         {"log: XMLファイルを読み込み中...",
          "log: ℹ <lastmod> が無かったため新規追加: https://example.com/gallery.html",
          "log: ✅ 更新: gallery.html  [(空) -> 2024-02-01T00:00:00Z]",
          "log: ✅ 更新: videos/grilling.html  [2024-01-01T00:00:00Z -> 2024-02-02T00:00:00Z]",
          "log: ⚠ ファイルが見つかりません: videos/short.html",
          "log: 💾 2 件更新し、保存しました: COPY",
          "log: 📊 チェック: 3 件 / 更新: 2 件 / 未検出: 1 件 / 日付不正: 0 件",
          "information: 保存完了 | 2 件の<lastmod>を更新し、保存しました。\n\n保存先:\nCOPY"}},
        {"alternates_sitemap.xml", "alternates_sitemap.expected.xml",
         {{"english/page.html", mar_2}, {"deutsch/page.html", feb_1}, {"schweiz-deutsch/page.html", mar_2}},
         {"log: XMLファイルを読み込み中...",
          "log: ✅ 更新: english/page.html  [2024-03-01 -> 2024-03-02T00:00:00Z]",
          "log: ℹ <lastmod> が無かったため新規追加: https://www.example.com/deutsch/page.html",
          "log: ✅ 更新: deutsch/page.html  [(空) -> 2024-02-01T00:00:00Z]",
          "log: 🟢 最新です: schweiz-deutsch/page.html",
          "log: 💾 2 件更新し、保存しました: COPY",
          "log: 📊 チェック: 3 件 / 更新: 2 件 / 未検出: 0 件 / 日付不正: 0 件",
          "information: 保存完了 | 2 件の<lastmod>を更新し、保存しました。\n\n保存先:\nCOPY"}},
        // The sitemap's namespace under a prefix and as the default again
        // inside, news under "n" and images under "news", the video's
        // namespace made the default within its element, and a name in no
        // namespace.
        {"unusual_prefixes_sitemap.xml", "unusual_prefixes_sitemap.expected.xml",
         {{"news/a.html", jan_2}, {"videos/b.html", feb_1}},
         {"log: XMLファイルを読み込み中...",
          "log: ✅ 更新: news/a.html  [2024-01-01 -> 2024-01-02T00:00:00Z]",
          "log: ℹ <lastmod> が無かったため新規追加: https://example.com/videos/b.html",
          "log: ✅ 更新: videos/b.html  [(空) -> 2024-02-01T00:00:00Z]",
          "log: ⚠ ファイルが見つかりません: plain.html",
          "log: 💾 2 件更新し、保存しました: COPY",
          "log: 📊 チェック: 3 件 / 更新: 2 件 / 未検出: 1 件 / 日付不正: 0 件",
          "information: 保存完了 | 2 件の<lastmod>を更新し、保存しました。\n\n保存先:\nCOPY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sitemap);
        const ScratchFolder scratch;
        const fs::path site = scratch.path() / "site", sitemap = scratch.path() / "sitemap.xml";
        for (const Page& page : c.pages) {
            const fs::path file = site / path_of(page.path);
            fs::create_directories(file.parent_path());
            write_file(file, "<p>page</p>");
            set_file_time(file, page.time);
        }
        write_file(sitemap, read_file(fixture_path(c.sitemap)));
        RecordingReporter reporter;
        const RunHooks hooks{fixed_now, {}};

        EXPECT_EQ(update_sitemap(utf8_of(sitemap), utf8_of(site), reporter, hooks), RunOutcome::saved);

        const std::string copy = utf8_of(scratch.path() / fixed_copy_name);
        std::vector<std::string> events = c.events;
        for (std::string& event : events) {
            if (const size_t at = event.find("COPY"); at != std::string::npos)
                event.replace(at, 4, copy);
        }
        EXPECT_EQ(reporter.events, events);
        EXPECT_EQ(read_file(path_of(copy)), with_host_line_ends(read_file(fixture_path(c.expected))));
    }
}

}  // namespace
