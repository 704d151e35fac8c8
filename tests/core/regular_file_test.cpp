#include "fault_harness.h"
#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;
using quillmere::is_regular_file;
using quillmere::testing::ChildResult;
using quillmere::testing::could_not_leave_root;
using quillmere::testing::leave_root;
using quillmere::testing::run_in_child;

namespace {

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root / "dir");
        std::ofstream(root / "a.html") << "<p>";
        std::ofstream(root / "dir" / "\u3042.html") << "<p>";
        fs::create_symlink("a.html", root / "link.html");
        fs::create_symlink("link.html", root / "link_to_link.html");
        fs::create_directory_symlink("dir", root / "dir_link");
        fs::create_symlink("missing.html", root / "dangling.html");
        ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    }

    std::string path_of(const std::string& relative) const { return (root / relative).string(); }

    quillmere::testing::ScratchFolder scratch;
    const fs::path root = scratch.path();
};

}  // namespace

TEST_F(RegularFile, FollowsLinksAndAnswersNoForEverythingElse)
{
    struct Case {
        const char* name;
        std::string relative;
        bool regular;
    };
    const Case cases[] = {
        {"regular file", "a.html", true},
        {"non-ASCII name", "dir/\u3042.html", true},
        {"link to a file", "link.html", true},
        {"link to a link to a file", "link_to_link.html", true},
        {"file through a linked folder", "dir_link/\u3042.html", true},
        {"folder", "dir", false},
        {"link to a folder", "dir_link", false},
        {"dangling link", "dangling.html", false},
        {"FIFO", "pipe", false},
        {"missing", "missing.html", false},
        {"file used as a folder", "a.html/x", false},
        {"name too long", std::string(5000, 'x'), false},
        {"NUL cuts no path short", "a.html\0.png"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_regular_file(path_of(c.relative)), c.regular);
    }
    EXPECT_FALSE(is_regular_file("/dev/null")) << "a device";
}

// As root every folder may be searched, so the look-ups take place in a
// child that has given up root for an unprivileged user. The file beside the
// folder shows that the child reaches everything else.
TEST_F(RegularFile, FolderThatMayNotBeSearched)
{
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(root / "dir", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::remove);

    const ChildResult child = run_in_child(leave_root, [&] {
        std::string found;
        for (const char* relative : {"a.html", "dir/\u3042.html"})
            found += std::string(relative) + (is_regular_file(path_of(relative)) ? ": yes\n" : ": no\n");
        return found;
    });

    if (child.output == could_not_leave_root)
        GTEST_SKIP() << "running as root without the right to change user";
    ASSERT_TRUE(child.exited_normally) << child.output;
    EXPECT_EQ(child.output, "a.html: yes\ndir/\u3042.html: no\n");
}
