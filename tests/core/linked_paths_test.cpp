// Following a path's symbolic links part by part: the links passed are
// named in order, and the file reached is the one the system reaches
// (std::filesystem::canonical), or none where the system reaches none.
#include "history/linked_paths.h"

#include "platform/host.h"
#include "support/host_differences.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

using quillmere::follow_links;
using quillmere::LinkedPath;
using namespace quillmere::testing;

namespace {

namespace fs = std::filesystem;

// Builds a fresh tree for each test, with a folder beside it so that a link can lead out of the
// root. Tests add links with link(), then hold follow_links against reached(), which asks the
// system about the same path.
class LinkedPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* file : {"tree/a.html", "tree/page.html", "tree/nest/page.html", "outside/o.html"}) {
            fs::create_directories((base_ / file).parent_path());
            std::ofstream(base_ / file) << "x";
        }
        fs::create_directories(root_ / "nest/inner");
        fs::create_directories(root_ / "sub");
        fs::create_directories(root_ / "hops");
    }

    // Skips the test where links cannot be made.
    void link(const fs::path& target, const std::string& link)
    {
        // GTEST_SKIP returns from this helper alone, so a test must check IsSkipped() itself after
        // calling it.
        if (!make_symlink(target, root_ / link))
            GTEST_SKIP() << no_symlinks;
    }

    // The system's answer, to compare with.
    std::optional<fs::path> reached(const std::string& below)
    {
        // With an error code, canonical reports a missing file, a loop or a file used as a folder
        // without throwing, and each becomes an empty answer.
        std::error_code error;
        fs::path path = fs::canonical(root_ / below, error);
        return error ? std::nullopt : std::optional<fs::path>(path);
    }

    ScratchFolder scratch_;
    // Made canonical so that no link above the root, such as a linked temporary folder, shows up
    // in the results. Relies on scratch_ being declared first, as root_ relies on this.
    const fs::path base_ = fs::canonical(scratch_.path());
    const fs::path root_ = base_ / "tree";
};

}  // namespace

TEST_F(LinkedPaths, NamesEachLinkPassedAndReachesWhatTheSystemReaches)
{
    link("a.html", "to-a.html");
    link(root_ / "a.html", "absolute.html");
    link("../to-a.html", "sub/chain.html");
    link("nest/inner", "deep");
    // Here ".." applies to where deep leads: nest/inner, then nest, so nest/page.html is reached.
    // Cancelling "deep/.." as text would give the root's page.html, which also exists and so would
    // show as a wrong target.
    link("deep/../page.html", "physical.html");
    link("../outside/o.html", "out.html");
    link("outside-missing.html", "dangling.html");
    link("loop.html", "loop.html");
    if (HasFatalFailure() || IsSkipped())
        return;
    struct Case {
        const char* below;
        // Not compared where the path reaches nothing, as for dangling.html.
        std::vector<fs::path> links;  // below the root
    };
    const Case cases[] = {
        {"nest/page.html", {}},
        {"to-a.html", {"to-a.html"}},
        {"absolute.html", {"absolute.html"}},
        {"sub/chain.html", {"sub/chain.html", "to-a.html"}},
        {"physical.html", {"physical.html", "deep"}},
        {"deep/../page.html", {"deep"}},
        {"./sub/../to-a.html", {"to-a.html"}},
        {"out.html", {"out.html"}},
        {"dangling.html", {}},
        {"loop.html", {}},
        {"nest/page.html/below.html", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below);
        const std::optional<LinkedPath> linked = follow_links(root_, c.below);
        const std::optional<fs::path> expected = reached(c.below);
        // Stops the test on a mismatch, so that expected holds a value wherever linked does.
        ASSERT_EQ(linked.has_value(), expected.has_value());
        if (!linked)
            continue;
        EXPECT_EQ(linked->target, *expected);
        std::vector<fs::path> links;
        for (const fs::path& passed : linked->links)
            links.push_back(passed.lexically_relative(root_));
        EXPECT_EQ(links, c.links);
    }
}

// Chains of links around the system's bound (40 on Linux): each as long as
// the system follows leads to its file, and each longer leads nowhere.
TEST_F(LinkedPaths, FollowsAsManyLinksAsTheSystemAndNoMore)
{
    std::ofstream(root_ / "hops/end.html") << "x";
    link("end.html", "hops/1.html");
    // Link n names n-1, so opening n.html passes n links: 3.html leads through 2.html and 1.html
    // to end.html.
    for (int n = 2; n <= 41 && !IsSkipped(); ++n)
        link(std::to_string(n - 1) + ".html", "hops/" + std::to_string(n) + ".html");
    if (IsSkipped())
        return;
    for (int length = 39; length <= 41; ++length) {
        const std::string below = "hops/" + std::to_string(length) + ".html";
        SCOPED_TRACE(below);
        const std::optional<LinkedPath> followed = follow_links(root_, below);
        const std::optional<fs::path> expected = reached(below);
        ASSERT_EQ(followed.has_value(), expected.has_value());
        if (followed) {
            EXPECT_EQ(followed->target, *expected);
            EXPECT_EQ(followed->links.size(), static_cast<size_t>(length));
        }
    }
    // Were both lengths on one side of the bound, the loop above could pass without testing where
    // following stops.
    EXPECT_TRUE(reached("hops/40.html") && !reached("hops/41.html")) << "the chains do not cross the system's bound";
}
