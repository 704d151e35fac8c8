// Runs whose dated copy, or the output named instead of it, cannot be
// written: the write stops part-way, the folder refuses it, or the folder is
// gone by the time of the save. Each must
// report the failure and leave every existing file, the chosen sitemap above
// all, byte for byte as it was, with no temporary file left behind.
#include "fault_harness.h"
#include "support/file_bytes.h"
#include "support/fixed_clock.h"
#include "support/recording_reporter.h"
#include "run/update_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;
using namespace quillmere;
using namespace quillmere::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

#ifndef _WIN32
// Enough entries that the copy is many times larger than the write limit.
std::string large_sitemap()
{
    std::string entries;
    for (int i = 0; i < 400; ++i)
        entries += entry("https://example.com/a.html");
    return sitemap_of(entries);
}
#endif

// The closing events of a run whose save failed, and the reason they share.
std::string expect_save_failure(const std::vector<std::string>& events)
{
    EXPECT_GE(events.size(), 2u);
    if (events.size() < 2)
        return {};
    const std::string& line = events[events.size() - 2];
    const std::string prefix = "log: ❌ 保存失敗: ";
    EXPECT_THAT(line, StartsWith(prefix));
    const std::string reason = line.substr(std::min(prefix.size(), line.size()));
    EXPECT_EQ(events.back(), "error: 保存エラー | XMLの保存に失敗しました。\n" + reason);
    for (const std::string& event : events)
        EXPECT_THAT(event, ::testing::Not(StartsWith("log: 💾")));
    return reason;
}

#ifndef _WIN32
std::string run_recorded(const std::string& sitemap_path, const std::string& folder_path,
                         const std::string& output_path = {})
{
    RecordingReporter reporter;
    RunHooks hooks{fixed_now, {}};
    hooks.output_path = output_path;
    update_sitemap(sitemap_path, folder_path, reporter, hooks);
    return joined_events(reporter.events);
}
#endif

}  // namespace

#ifndef _WIN32
TEST(SaveFault, WriteStoppedPartWayKeepsExistingFiles)
{
    struct Case {
        const char* name;
        std::string sitemap_name;
        std::string earlier_copy;  // bytes of a file already holding the copy's name, if any
        bool output_is_sitemap = false;
    };
    const Case cases[] = {
        {"no file of that name", "sitemap.xml", ""},
        {"a copy saved earlier in the same second", "sitemap.xml", "<urlset>earlier copy</urlset>"},
        {"the chosen sitemap has the copy's name", fixed_copy_name, ""},
        {"the chosen sitemap is the output", "sitemap.xml", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchSite scratch;
        scratch.add_page("a.html");
        const fs::path sitemap = scratch.maps / c.sitemap_name;
        const std::string sitemap_bytes = large_sitemap();
        scratch.put(sitemap, sitemap_bytes);
        if (!c.earlier_copy.empty())
            scratch.put(scratch.maps / fixed_copy_name, c.earlier_copy);
        const auto files_before = names_in(scratch.maps);

        const std::string output = c.output_is_sitemap ? sitemap.string() : "";
        const ChildResult child = run_in_child(
            limit_file_size, [&] { return run_recorded(sitemap.string(), scratch.site.string(), output); });

        ASSERT_TRUE(child.exited_normally) << child.output;
        EXPECT_THAT(expect_save_failure(split_events(child.output)), HasSubstr(std::strerror(EFBIG)));
        EXPECT_EQ(read_file(sitemap), sitemap_bytes);
        if (!c.earlier_copy.empty()) {
            EXPECT_EQ(read_file(scratch.maps / fixed_copy_name), c.earlier_copy);
        }
        EXPECT_EQ(names_in(scratch.maps), files_before);
    }
}

// As root the folder's mode would not stop the write, so the run then takes
// place in a child that has given up root for an unprivileged user.
TEST(SaveFault, ReadOnlyFolderCreatesNothing)
{
    ScratchSite scratch;
    scratch.add_page("a.html");
    const fs::path sitemap = scratch.maps / "sitemap.xml";
    const std::string sitemap_bytes = sitemap_of(entry("https://example.com/a.html"));
    scratch.put(sitemap, sitemap_bytes);
    fs::permissions(scratch.maps, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    const ChildResult child =
        run_in_child(leave_root, [&] { return run_recorded(sitemap.string(), scratch.site.string()); });

    if (child.output == could_not_leave_root)
        GTEST_SKIP() << "running as root without the right to change user";
    ASSERT_TRUE(child.exited_normally) << child.output;
    const std::string reason = expect_save_failure(split_events(child.output));
    EXPECT_THAT(reason, HasSubstr(std::strerror(EACCES)));
    EXPECT_THAT(reason, HasSubstr((scratch.maps / fixed_copy_name).string()));
    EXPECT_EQ(read_file(sitemap), sitemap_bytes);
    EXPECT_THAT(names_in(scratch.maps), ElementsAre("sitemap.xml"));
}
#endif

#ifdef _WIN32
// Another program (an editor, a virus scanner) holds the file that the copy
// would replace, without letting it be deleted: the final move fails, and the
// file it would have replaced keeps its bytes.
TEST(SaveFault, TargetHeldOpenKeepsExistingFiles)
{
    struct Case {
        const char* name;
        std::string sitemap_name;
    };
    const Case cases[] = {
        {"a copy saved earlier in the same second", "sitemap.xml"},
        {"the chosen sitemap has the copy's name", fixed_copy_name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchSite scratch;
        scratch.add_page("a.html");
        const fs::path sitemap = scratch.maps / c.sitemap_name;
        const std::string sitemap_bytes = sitemap_of(entry("https://example.com/a.html"));
        scratch.put(sitemap, sitemap_bytes);
        const std::string earlier_copy = "<urlset>earlier copy</urlset>";
        if (c.sitemap_name != fixed_copy_name)
            scratch.put(scratch.maps / fixed_copy_name, earlier_copy);
        const auto files_before = names_in(scratch.maps);
        const HANDLE held = CreateFileW((scratch.maps / fixed_copy_name).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);

        RecordingReporter reporter;
        update_sitemap(sitemap.string(), scratch.site.string(), reporter, {fixed_now, {}});
        CloseHandle(held);

        EXPECT_THAT(expect_save_failure(reporter.events), HasSubstr((scratch.maps / fixed_copy_name).string()));
        EXPECT_EQ(read_file(sitemap), sitemap_bytes);
        EXPECT_EQ(read_file(scratch.maps / fixed_copy_name),
                  c.sitemap_name == fixed_copy_name ? sitemap_bytes : earlier_copy);
        EXPECT_EQ(names_in(scratch.maps), files_before);
    }
}
#endif

// The folder is moved away, not deleted, once the pass has begun, so that the
// sitemap's bytes can still be compared afterwards; nothing may appear at
// the old place.
TEST(SaveFault, FolderGoneBeforeTheSave)
{
    struct Case {
        const char* name;
        bool sitemap_in_site;  // the sitemap lies in the site folder, which goes away
    };
    const Case cases[] = {
        {"the sitemap's own folder goes", false},
        {"the site folder holding the sitemap goes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchSite scratch;
        scratch.add_page("a.html");
        scratch.add_page("b.html");
        const fs::path folder = c.sitemap_in_site ? scratch.site : scratch.maps;
        const fs::path moved = scratch.root / "moved";
        const std::string sitemap_bytes =
            sitemap_of(entry("https://example.com/a.html") + entry("https://example.com/b.html"));
        scratch.put(folder / "sitemap.xml", sitemap_bytes);
        const auto files_before = names_in(folder);

        RecordingReporter reporter;
        reporter.on_log = [&](std::string_view message) {
            if (message.starts_with("✅") && fs::exists(folder))
                fs::rename(folder, moved);
        };
        update_sitemap((folder / "sitemap.xml").string(), scratch.site.string(), reporter, {fixed_now, {}});

        const std::string reason = expect_save_failure(reporter.events);
        EXPECT_THAT(reason, HasSubstr(std::strerror(ENOENT)));
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_EQ(read_file(moved / "sitemap.xml"), sitemap_bytes);
        EXPECT_EQ(names_in(moved), files_before);
        if (c.sitemap_in_site) {
            EXPECT_THAT(reporter.events, ::testing::Contains("log: ⚠ ファイルが見つかりません: b.html"));
        }
    }
}
