/*
 * Tests writing a document to a real path: what a success leaves on disk and what a failure leaves
 * untouched. Failures are turned into their reason text by failure_of_writing, which lets the same
 * check run in this process or in a forked child, whose result can only come back as text. After
 * each failure the tests look at the folder as well as at the reason, so a leftover partial file
 * is noticed.
 */
#include "document_test_support.h"
#include "fault_harness.h"
#include "platform/system_reason.h"
#include "support/file_bytes.h"
#include "support/fixed_clock.h"
#include "support/scratch_folder.h"
#include "xml/xml_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmere {
namespace {

namespace fs = std::filesystem;
using testing::fixed_copy_name;
using testing::names_in;
using testing::read_file;
using testing::ScratchFolder;
using testing::write_file;

// Entries are numbered from 0 and each adds more than 45 bytes, so the count controls the size of
// the file. With 0 entries the result is an empty urlset.
SitemapDocument sample_document(size_t entries)
{
    std::string xml = "<urlset xmlns='http://www.sitemaps.org/schemas/sitemap/0.9'>";
    for (size_t i = 0; i < entries; ++i)
        xml += "\n  <url><loc>https://example.com/" + std::to_string(i) + "</loc></url>";
    return parse_document(xml + "\n</urlset>");
}

// Gives "written" on success, which matches none of the expected reasons, so a write that wrongly
// succeeds fails the comparison. Exceptions other than WriteFailure pass through to the caller.
std::string failure_of_writing(const SitemapDocument& document, const std::string& path)
{
    try {
        write_document(document, path, LineEnd::lf, PrefixTable());
    } catch (const WriteFailure& failure) {
        return failure.reason();
    }
    return "written";
}

TEST(DocumentFile, WritesTheCopyAsANewFileOrInPlaceOfAnOldOne)
{
    ScratchFolder folder;
    const SitemapDocument document = sample_document(3);
    const std::string expected = testing::written(document, LineEnd::lf, testing::sitemap_prefixes());
    const std::string fresh = folder.file(fixed_copy_name);
    const std::string replaced = folder.file("sitemap.xml");
    // The old file is far longer than the new document, so bytes left over behind a shorter copy
    // would show up in the comparison.
    write_file(replaced, std::string(10'000, 'o'));

    write_document(document, fresh, LineEnd::lf, testing::sitemap_prefixes());
    write_document(document, replaced, LineEnd::lf, testing::sitemap_prefixes());

    EXPECT_EQ(read_file(fresh), expected);
    EXPECT_EQ(read_file(replaced), expected);
    // Exactly these two names may exist, so any helper file used during the write must be gone by
    // now.
    EXPECT_EQ(names_in(folder.path()), (std::vector<std::string>{fixed_copy_name, "sitemap.xml"}));
#ifndef _WIN32
    // The mask can only be read by setting another one, so it is set to 0 and put back at once. It
    // belongs to the whole process: a file created by another thread in between would get the
    // wrong mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
    // The new file must get the mode of any ordinarily created file, for example 0644 under a mask
    // of 022, and not the owner-only mode that temporary files often have.
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
#endif
}

TEST(DocumentFile, AFileThatCannotBeCreatedLeavesEverythingAsItWas)
{
    ScratchFolder folder;
    const SitemapDocument document = sample_document(1);
    const std::string missing_folder = folder.file("gone/sitemap.xml");
    // The folder holds a file so that the check below can tell an untouched folder from one that
    // was emptied or replaced.
    const std::string a_folder = folder.file("taken");
    fs::create_directory(a_folder);
    write_file(folder.file("taken/inside"), "kept");
#ifdef _WIN32
    // Windows refuses to put a file in the place of a folder as access denied.
    const std::string onto_a_folder = system_reason({ERROR_ACCESS_DENIED, std::system_category()}, a_folder);
#else
    const std::string onto_a_folder = "Is a directory (error 21): " + a_folder;
#endif
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"folder no longer exists", missing_folder, "No such file or directory (error 2): " + missing_folder},
        {"a folder has that name", a_folder, onto_a_folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure_of_writing(document, c.path), c.reason);
        // The folder "gone" must not have been created for the first case, and no partial file may
        // remain after either.
        EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"taken"});
        EXPECT_EQ(read_file(folder.file("taken/inside")), "kept");
    }
}

#ifndef _WIN32
// As root the folder's mode would not stop the write, so the write takes
// place in a child that has given up root for an unprivileged user.
TEST(DocumentFile, AReadOnlyFolderGetsNoFile)
{
    const testing::ScratchSite scratch;
    const std::string path = (scratch.maps / "sitemap.xml").string();
    // Write permission goes for all three classes because the child may be the owner of the
    // folder, when the tests run as an ordinary user, or a stranger to it, after leaving root.
    fs::permissions(scratch.maps, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const SitemapDocument document = sample_document(1);

    const testing::ChildResult child =
        testing::run_in_child(testing::leave_root, [&] { return failure_of_writing(document, path); });

    // Checked before exited_normally, because run_in_child turns the exception into output and the
    // child still exits with 0. Only the text tells this case apart.
    if (child.output == testing::could_not_leave_root)
        GTEST_SKIP() << "running as root without the right to change user";
    ASSERT_TRUE(child.exited_normally) << child.output;
    EXPECT_EQ(child.output, "Permission denied (error 13): " + path);
    EXPECT_TRUE(fs::is_empty(scratch.maps));
}

// The child process may write only a few bytes to any file, as on a disk
// that fills up; it sends the reason of its failure back through a pipe.
std::string reason_of_a_write_cut_short(const SitemapDocument& document, const std::string& path)
{
    return testing::run_in_child(testing::limit_file_size, [&] { return failure_of_writing(document, path); })
        .output;
}

TEST(DocumentFile, AWriteCutShortLeavesTheOldFileWhole)
{
    ScratchFolder folder;
    const std::string sitemap = folder.file(fixed_copy_name);
    const std::string old_bytes = read_file(testing::fixture_path("indented_entry.xml"));
    write_file(sitemap, old_bytes);
    // 2000 entries make more than 90,000 bytes, well beyond the 4096 the child may write to one
    // file.
    const SitemapDocument large = sample_document(2000);

    EXPECT_EQ(reason_of_a_write_cut_short(large, sitemap), "File too large (error 27)");
    // The old bytes can only be whole if the failed write did not go into the file itself.
    EXPECT_EQ(read_file(sitemap), old_bytes);
    // Here there is no old file, and the name must not appear at all: the list below still holds
    // just the first file.
    EXPECT_EQ(reason_of_a_write_cut_short(large, folder.file("new.xml")), "File too large (error 27)");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{fixed_copy_name});
}
#endif

}  // namespace
}  // namespace quillmere
