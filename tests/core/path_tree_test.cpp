// The wanted paths' tree that the history walk descends: names that sort
// around "/" ("a-b", "a.txt" beside the folder "a"), a path that is also a
// folder of others, paths given twice, each path found by its number, and
// the sorted sets of numbers that the walk hands from commit to commit.
#include "history/path_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace quillmere;

namespace {

// Short names, and long ones whose first difference lies past their first
// eight bytes or within them.
const std::vector<std::string> site_paths{
    "a.txt", "a/b", "a-b/c", "a", "a/b/c", "a/!", "b", "a/b", "日本語/ページ.html", "a/", "",
    "section-1/page.html", "section/page.html", "section-1.html", "section/page-1.html",
};

std::vector<std::string> paths_below(const PathTree& tree, std::string_view folder)
{
    const PathTree::Node* node = &tree.root();
    for (size_t start = 0; node && start < folder.size();) {
        const size_t end = std::min(folder.find('/', start), folder.size());
        node = tree.child(*node, folder.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> found;
    if (node == nullptr)
        return found;
    const PathSet all = tree.all();
    for (const PathNumber path : PathTree::below(*node, all)) {
        for (const std::string& candidate : site_paths) {
            if (tree.find(candidate) == path) {
                found.push_back(candidate);
                break;
            }
        }
    }
    return found;
}

}  // namespace

TEST(PathTree, FindsEachPathOnceAndNothingElse)
{
    const PathTree tree(site_paths);
    std::set<PathNumber> numbers;
    for (const std::string& path : site_paths) {
        SCOPED_TRACE(path);
        const std::optional<PathNumber> number = tree.find(path);
        ASSERT_TRUE(number);
        EXPECT_LT(*number, tree.size());
        EXPECT_EQ(tree.path(*number), path);
        numbers.insert(*number);
    }
    EXPECT_EQ(numbers.size(), 14u);  // "a/b" was given twice
    EXPECT_EQ(tree.size(), 14u);
    for (const char* absent : {"a/b/c/d", "a/c", "c", "a-b", "a.txt/x", "日本語", "a//b", "/a", "section",
                               "section/page-2.html"}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(tree.find(absent), std::nullopt);
    }
}

TEST(PathTree, PathsBelowAFolderHaveConsecutiveNumbers)
{
    const PathTree tree(site_paths);
    struct Case {
        const char* folder;
        std::vector<std::string> paths;  // in the tree's order
    };
    const Case cases[] = {
        {"a", {"a", "a/", "a/!", "a/b", "a/b/c"}},
        {"a/b", {"a/b", "a/b/c"}},
        {"a-b", {"a-b/c"}},
        {"日本語", {"日本語/ページ.html"}},
        {"section", {"section/page-1.html", "section/page.html"}},
        {"section-1", {"section-1/page.html"}},
        {"c", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(paths_below(tree, c.folder), c.paths);
    }
}

TEST(PathTree, SetsLoseAndGainPathsInOrder)
{
    struct Case {
        PathSet from, other, without, joined;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {2, 4}, {1, 3}, {1, 2, 3, 4}},
        {{1, 2, 3}, {}, {1, 2, 3}, {1, 2, 3}},
        {{}, {1, 5}, {}, {1, 5}},
        {{1, 3, 5}, {0, 2, 5, 9}, {1, 3}, {0, 1, 2, 3, 5, 9}},
        {{1, 2}, {1, 2}, {}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " " + ::testing::PrintToString(c.other));
        EXPECT_EQ(without(PathSet(c.from), c.other), c.without);
        EXPECT_EQ(joined(PathSet(c.from), c.other), c.joined);
    }
}
