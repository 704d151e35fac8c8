/*
 * Builds a fresh scratch folder for each test and asks is_regular_file about paths in it. Ordinary
 * files and links that lead to them must give yes; folders, devices, pipes, missing names and
 * unreachable files must give no. Tests that need symbolic links or an unprivileged user skip
 * themselves where the system grants neither.
 */
#include "fault_harness.h"
#include "platform/regular_file.h"
#include "support/host_differences.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;
using quillmere::is_regular_file;
using quillmere::testing::make_symlink;
using quillmere::testing::path_of;
using quillmere::testing::utf8_of;

namespace {

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root / "dir");
        std::ofstream(root / "a.html") << "<p>";
        std::ofstream(root / "dir" / path_of("\u3042.html")) << "<p>";
        // The chain stops at the first link that cannot be made, so links is true only if all four
        // exist. Link targets are relative to the folder that holds the link.
        links = make_symlink("a.html", root / "link.html") && make_symlink("link.html", root / "link_to_link.html") &&
                make_symlink("dir", root / "dir_link") && make_symlink("missing.html", root / "dangling.html");
#ifndef _WIN32
        // A pipe without a writer would block a plain open for reading, so the look-up has to
        // judge it without such an open.
        ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
#endif
    }

    // Joined as strings, which keeps a NUL inside relative.
    std::string path_to(const std::string& relative) const { return utf8_of(root) + "/" + relative; }

    quillmere::testing::ScratchFolder scratch;
    // Declared after scratch, because members are initialised in that order and root is taken from
    // it.
    const fs::path root = scratch.path();
    bool links = false;
};

}  // namespace

TEST_F(RegularFile, AnswersYesOnlyForRegularFiles)
{
    struct Case {
        const char* name;
        std::string relative;
        bool regular;
    };
    // The NUL case is "a.html", a NUL, then ".png": cut at the NUL it would name the existing
    // a.html and wrongly give yes. The 5000-character name must give no rather than throw.
    std::vector<Case> cases = {
        {"regular file", "a.html", true},
        {"non-ASCII name", "dir/\u3042.html", true},
        {"folder", "dir", false},
        {"missing", "missing.html", false},
        {"file used as a folder", "a.html/x", false},
        {"name too long", std::string(5000, 'x'), false},
        {"NUL cuts no path short", "a.html\0.png"s, false},
    };
#ifdef _WIN32
    cases.push_back({"device name with an extension", "nul.html", false});
#else
    cases.push_back({"FIFO", "pipe", false});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_regular_file(path_to(c.relative)), c.regular);
    }
#ifdef _WIN32
    EXPECT_FALSE(is_regular_file("NUL")) << "a device";
#else
    EXPECT_FALSE(is_regular_file("/dev/null")) << "a device";
#endif
}

TEST_F(RegularFile, FollowsLinks)
{
    if (!links)
        GTEST_SKIP() << quillmere::testing::no_symlinks;
    struct Case {
        const char* name;
        std::string relative;
        bool regular;
    };
    const Case cases[] = {
        {"link to a file", "link.html", true},
        {"link to a link to a file", "link_to_link.html", true},
        {"file through a linked folder", "dir_link/\u3042.html", true},
        {"link to a folder", "dir_link", false},
        {"dangling link", "dangling.html", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_regular_file(path_to(c.relative)), c.regular);
    }
}

#ifndef _WIN32
using quillmere::testing::ChildResult;
using quillmere::testing::could_not_leave_root;
using quillmere::testing::leave_root;
using quillmere::testing::run_in_child;

// As root every folder may be searched, so the look-ups take place in a
// child that has given up root for an unprivileged user. The file beside the
// folder shows that the child reaches everything else.
TEST_F(RegularFile, FolderThatMayNotBeSearched)
{
    // Other users get search permission on the root, or the child could not reach a.html either.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(root / "dir", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::remove);

    // The child returns its answers as text, and the parent makes the comparison.
    const ChildResult child = run_in_child(leave_root, [&] {
        std::string found;
        for (const char* relative : {"a.html", "dir/\u3042.html"})
            found += std::string(relative) + (is_regular_file(path_to(relative)) ? ": yes\n" : ": no\n");
        return found;
    });

    // Tested first, so that a child unable to change user leads to a skip and not to a failure.
    if (child.output == could_not_leave_root)
        GTEST_SKIP() << "running as root without the right to change user";
    ASSERT_TRUE(child.exited_normally) << child.output;
    EXPECT_EQ(child.output, "a.html: yes\ndir/\u3042.html: no\n");
}
#endif
