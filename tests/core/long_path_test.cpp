// A site kept deep down, as under a synced folder with Japanese names: paths
// longer than Windows' 260 characters, written as users and shells write
// them, must reach the files they name. On Windows the platform layer gives
// such paths the system's long form; its rules are checked here too.
#include "run/update_run.h"

#include "support/file_bytes.h"
#include "support/file_times.h"
#include "support/fixed_clock.h"
#include "support/host_differences.h"
#include "support/recording_reporter.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include "platform/wide_path.h"

#include <windows.h>
#endif

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using testing::fixed_copy_name;
using testing::path_of;
using testing::read_file;
using testing::utf8_of;
using testing::write_file;

// The test reaches the deep folder itself in the system's long form, so that
// its own steps work whatever the code under test does with long paths.
fs::path reachable(const fs::path& path)
{
#ifdef _WIN32
    return fs::path(L"\\\\?\\" + fs::absolute(path).make_preferred().wstring());
#else
    return path;
#endif
}

class LongPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::path folder = scratch_.path();
        for (int level = 1; level <= 10; ++level) {
            folder /= path_of("同期フォルダー（共有）第" + std::to_string(level) + "階層-shared-notes");
            fs::create_directory(reachable(folder));
        }
        site_ = folder / "site";
        fs::create_directory(reachable(site_));
        fs::create_directory(reachable(site_ / "docs"));
        write_file(reachable(site_ / "docs" / path_of("記事.html")), "<p>page</p>");
        // 2024-05-06T07:08:09.5Z
        testing::set_file_time(reachable(site_ / "docs" / path_of("記事.html")), 1'714'979'289, 500'000'000);
        write_file(reachable(folder / "sitemap.xml"), sitemap_);
        maps_ = folder;
    }

    testing::ScratchFolder scratch_;
    fs::path site_;
    fs::path maps_;
    const std::string sitemap_ =
        "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
        "  <url><loc>https://example.com/docs/%E8%A8%98%E4%BA%8B.html</loc><lastmod>2020-01-01</lastmod></url>\n"
        "  <url><loc>https://example.com/docs/missing.html</loc><lastmod>2020-01-01</lastmod></url>\n"
        "</urlset>";
};

// Each spelling of the two paths reads the sitemap, finds the page and its
// time, tells the missing page from it and puts the dated copy in the place
// of one left by an earlier run.
TEST_F(LongPath, ASiteInAFolderDeeperThanWindowsShortPathsRunsLikeAnyOther)
{
    const std::string site = utf8_of(site_);
    // Its length in UTF-16 units, as Windows counts it: one for each
    // character of the basic plane.
    ASSERT_GT(std::count_if(site.begin(), site.end(), [](char c) { return (c & 0xC0) != 0x80; }), 300);
    const std::string sep(1, fs::path::preferred_separator);
    const std::string maps = utf8_of(maps_);
    const std::string relative_site = utf8_of(site_.lexically_relative(scratch_.path()));
    const std::string relative_maps = utf8_of(maps_.lexically_relative(scratch_.path()));
    struct Case {
        const char* name;
        std::string sitemap;
        std::string folder;
    };
    const Case cases[] = {
        {"as the system writes it", maps + sep + "sitemap.xml", site},
        {"with a trailing separator", maps + sep + "sitemap.xml", site + sep},
        {"with forward slashes", utf8_of(maps_.generic_u8string()) + "/sitemap.xml",
         utf8_of(site_.generic_u8string())},
        {"through . and ..", maps + sep + "." + sep + "site" + sep + ".." + sep + "sitemap.xml",
         site + sep + "docs" + sep + ".."},
        {"relative to the current folder", relative_maps + sep + "sitemap.xml", relative_site},
    };
    const fs::path first_folder = fs::current_path();
    fs::current_path(scratch_.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(reachable(maps_ / fixed_copy_name), "an earlier run's copy");
        testing::RecordingReporter reporter;
        EXPECT_EQ(update_sitemap(c.sitemap, c.folder, reporter, RunHooks{testing::fixed_now, {}}), RunOutcome::saved)
            << ::testing::PrintToString(reporter.events);
        EXPECT_EQ(read_file(reachable(maps_ / fixed_copy_name)),
                  testing::with_host_line_ends(
                      "<?xml version='1.0' encoding='utf-8'?>\n" + sitemap_.substr(0, sitemap_.find("2020")) +
                      "2024-05-06T07:08:09Z" + sitemap_.substr(sitemap_.find("</lastmod>"))));
        EXPECT_EQ(read_file(reachable(maps_ / "sitemap.xml")), sitemap_);
        EXPECT_EQ(reporter.events.at(reporter.events.size() - 2),
                  "log: 📊 チェック: 2 件 / 更新: 1 件 / 未検出: 1 件 / 日付不正: 0 件");
    }
    fs::current_path(first_folder);
}

#ifdef _WIN32
// Windows' calls refuse a path of MAX_PATH (260) characters or more unless it
// has the long form, which they take as it is written: so it must be
// absolute, resolved and with "\" alone. A shorter path keeps the form the
// user wrote, which Windows resolves itself as it always has.
TEST(WidePath, PathsOfMaxPathCharactersTakeTheLongForm)
{
    const std::wstring here = fs::current_path().wstring();
    const std::string part(60, 'p');
    const std::wstring wide_part(60, L'p');
    std::string deep;
    std::wstring wide_deep;
    for (int level = 0; level < 5; ++level) {
        deep += "\\" + part;
        wide_deep += L"\\" + wide_part;
    }
    std::string forward_deep = deep;
    std::replace(forward_deep.begin(), forward_deep.end(), '\\', '/');
    const std::string below_here = deep.substr(1);
    struct Case {
        const char* name;
        std::string path;
        std::wstring expected;
    };
    const Case cases[] = {
        {"short, absolute", "C:\\site\\a.html", L"C:\\site\\a.html"},
        {"short, as written", "C:/site/./x/../a.html", L"C:/site/./x/../a.html"},
        {"short, relative", "site\\a.html", L"site\\a.html"},
        {"short, UNC", "\\\\server\\share\\a.html", L"\\\\server\\share\\a.html"},
        {"259 characters", "C:\\" + std::string(256, 'x'), L"C:\\" + std::wstring(256, L'x')},
        {"260 characters", "C:\\" + std::string(257, 'x'), L"\\\\?\\C:\\" + std::wstring(257, L'x')},
        {"long, absolute", "C:" + deep, L"\\\\?\\C:" + wide_deep},
        {"long, forward slashes", "C:" + forward_deep, L"\\\\?\\C:" + wide_deep},
        {"long, through . and ..", "C:" + deep + "\\.\\x\\..\\a.html", L"\\\\?\\C:" + wide_deep + L"\\a.html"},
        {"long, Japanese", "C:" + deep + "\\\xE8\xA8\x98\xE4\xBA\x8B.html", L"\\\\?\\C:" + wide_deep + L"\\\u8A18\u4E8B.html"},
        {"long, UNC", "\\\\server\\share" + deep, L"\\\\?\\UNC\\server\\share" + wide_deep},
        {"long, relative", below_here, L"\\\\?\\" + here + wide_deep},
        {"long, already in long form", "\\\\?\\C:" + deep + "\\x\\..", L"\\\\?\\C:" + wide_deep + L"\\x\\.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring wide;
        EXPECT_FALSE(to_wide_path(c.path, wide));
        EXPECT_EQ(wide, c.expected);
    }
    std::wstring wide;
    EXPECT_EQ(to_wide_path("C:\\\xC0\x80", wide), std::error_code(ERROR_NO_UNICODE_TRANSLATION, std::system_category()))
        << "not UTF-8";
}

// Enters a folder for the test's time and goes back to the one before,
// however the test ends: a scratch folder cannot be removed while current.
class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const fs::path& folder) : earlier_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolderScope() { fs::current_path(earlier_); }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    fs::path earlier_;
};

// A short path can name a file whose full path passes the limit: one
// relative to a current folder of 240 characters, which Windows itself can
// enter (its limit for the current folder is MAX_PATH less two). What
// counts is the length in full, after "." and ".." are resolved, not the
// length as written nor the current folder's and the path's added up.
TEST(WidePath, ShortPathsBelowADeepCurrentFolderTakeTheLongFormByTheirFullLength)
{
    testing::ScratchFolder scratch;
    const CurrentFolderScope in_scratch(scratch.path());
    const std::wstring base = fs::current_path().wstring();
    ASSERT_LT(base.size(), 200u) << utf8_of(base);
    const std::wstring last(240 - base.size() - 1, L'd');
    fs::create_directory(last);
    fs::current_path(last);
    const std::wstring here = fs::current_path().wstring();
    ASSERT_EQ(here.size(), 240u) << utf8_of(here);
    const std::wstring drive = here.substr(0, 2);
    const auto name = [](std::size_t length) { return std::wstring(length, L'n'); };
    // A name that ends a full path of 259 characters here, and of 260.
    const std::wstring fits = name(18);
    const std::wstring reaches = name(19);
    struct Case {
        const char* name;
        std::wstring path;
        std::wstring expected;
    };
    const Case cases[] = {
        {"259 in full", fits, fits},
        {"260 in full", reaches, L"\\\\?\\" + here + L"\\" + reaches},
        {"259 in full, written longer through ..", L"x\\..\\" + fits, L"x\\..\\" + fits},
        {"260 in full, through .", L".\\" + reaches, L"\\\\?\\" + here + L"\\" + reaches},
        {"260 in full, through .. and back", L"..\\" + last + L"\\" + reaches,
         L"\\\\?\\" + here + L"\\" + reaches},
        {"260 in full, forward slashes", L"sub/" + name(15), L"\\\\?\\" + here + L"\\sub\\" + name(15)},
        {"drive-relative, 260 in full", drive + reaches, L"\\\\?\\" + here + L"\\" + reaches},
        {"drive-relative, 259 in full", drive + fits, drive + fits},
        {"root-relative, 259 in full", L"\\" + name(256), L"\\" + name(256)},
        {"root-relative, 260 in full", L"\\" + name(257), L"\\\\?\\" + drive + L"\\" + name(257)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring wide;
        EXPECT_FALSE(to_wide_path(utf8_of(c.path), wide));
        EXPECT_EQ(wide, c.expected);
    }
}
#endif

}  // namespace
}  // namespace quillmere
