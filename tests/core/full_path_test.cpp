/*
 * Tests the rule that a URL path, joined to the site folder, either stays below that folder or
 * yields no path at all. It works on text alone, so both the POSIX and the Windows rules are
 * tested on any platform. A table fixes single results, a second one starts from escaped URLs and
 * goes through url_to_path first, and an exhaustive search then checks the rule itself on short
 * paths made of awkward pieces. The last test covers an empty folder, which is a failure and not a
 * path outside.
 */
#include "failure.h"
#include "url/full_path.h"
#include "url/url_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using quillmere::full_path;
using quillmere::PathRules;
using quillmere::url_to_path;

namespace {

constexpr auto posix = PathRules::posix;
constexpr auto windows = PathRules::windows;

}  // namespace

TEST(FullPath, JoinsSurvivingPartsOrLeadsOutside)
{
    // An empty optional stands for a path that leads out of the folder; the rows name it for
    // readability.
    const std::optional<std::string> outside;
    struct Case {
        const char* name;
        PathRules rules;
        std::string folder;
        std::string url_path;
        std::optional<std::string> full;
    };
    // Dot-dot takes back the last name, and once it finds none left the path is outside for good.
    // "a/../../x.html" goes to depth 1, 0 and then below the folder; "x/../../site/a.html" does
    // the same, although it would end in the folder again. Under windows a backslash also
    // separates, and a segment that begins with one or with a drive is refused, even if a later
    // dot-dot would remove it. In "ab:c.html" the colon comes third, so it names no drive, while
    // one non-ASCII character before a colon counts as a drive though it takes several bytes in
    // UTF-8.
    const Case cases[] = {
        {"nested file", posix, "/site", "a/b.html", "/site/a/b.html"},
        {"folder ending in a separator", posix, "/site/", "a.html", "/site/a.html"},
        {"root folder", posix, "/", "a.html", "/a.html"},
        {"encoded leading slash stays inside", posix, "/site", "/a.html", "/site/a.html"},
        {"dot-dot inside", posix, "/site", "a/../b.html", "/site/b.html"},
        {"dot", posix, "/site", "./b.html", "/site/b.html"},
        {"empty segment", posix, "/site", "a//b.html", "/site/a/b.html"},
        {"nothing left is the folder itself", posix, "/site", "a/..", "/site"},
        {"three dots are a name", posix, "/site", ".../x", "/site/.../x"},
        {"climbing out", posix, "/site", "../x.html", outside},
        {"climbing out from the root", posix, "/", "../x.html", outside},
        {"dot-dot under a folder ending in a separator", posix, "/site/", "a/../b.html", "/site/b.html"},
        {"dot-dot under the root", posix, "/", "a/../b.html", "/b.html"},
        {"nothing left under the root", posix, "/", "a/..", "/"},
        {"climbing out of a folder ending in a separator", posix, "/site/", "a/../../x.html", outside},
        {"climbing out of the root after a name", posix, "/", "a/../../x.html", outside},
        {"climbing out deeper", posix, "/site", "a/../../x.html", outside},
        {"climbing back in is still outside", posix, "/site", "x/../../site/a.html", outside},
        {"backslashes are names", posix, "/site", "a\\..\\..\\x.html", "/site/a\\..\\..\\x.html"},
        {"leading backslash is a name", posix, "/site", "\\x.html", "/site/\\x.html"},
        {"drive is a folder name", posix, "/site", "C:/x.html", "/site/C:/x.html"},

        {"nested file", windows, "C:\\site", "a/b.html", "C:\\site\\a\\b.html"},
        {"folder ending in a backslash", windows, "C:\\site\\", "a.html", "C:\\site\\a.html"},
        {"folder ending in a slash", windows, "C:/site/", "a.html", "C:/site/a.html"},
        {"drive root", windows, "C:\\", "a.html", "C:\\a.html"},
        {"dot-dot under the drive root", windows, "C:\\", "a\\..\\b.html", "C:\\b.html"},
        {"dot-dot under a folder ending in a backslash", windows, "C:\\site\\", "a/../b.html",
         "C:\\site\\b.html"},
        {"climbing out of the drive root", windows, "C:\\", "a/../../x.html", outside},
        {"climbing out of a folder ending in a backslash", windows, "C:\\site\\", "a\\..\\..\\x.html",
         outside},
        {"backslash separates", windows, "C:\\site", "a\\b.html", "C:\\site\\a\\b.html"},
        {"doubled backslash inside", windows, "C:\\site", "a\\\\b.html", "C:\\site\\a\\b.html"},
        {"dot-dot between backslashes", windows, "C:\\site", "a\\b\\..\\c.html", "C:\\site\\a\\c.html"},
        {"colon later in a name", windows, "C:\\site", "ab:c.html", "C:\\site\\ab:c.html"},
        {"leading backslash", windows, "C:\\site", "\\x.html", outside},
        {"segment starting with a backslash", windows, "C:\\site", "a/\\x.html", outside},
        {"climbing out by backslashes", windows, "C:\\site", "a\\..\\..\\x.html", outside},
        {"drive", windows, "C:\\site", "C:/x.html", outside},
        {"drive-relative name", windows, "C:\\site", "a/D:x.html", outside},
        {"drive letter that is not ASCII", windows, "C:\\site", "\u3042:x.html", outside},
        {"drive even when climbed past", windows, "C:\\site", "C:/../a.html", outside},
    };
    for (const Case& c : cases) {
        // The rule set goes into the trace because both halves of the table use some of the same
        // case names.
        SCOPED_TRACE(std::string(c.rules == posix ? "posix: " : "windows: ") + c.name);
        EXPECT_EQ(full_path(c.folder, c.url_path, c.rules), c.full);
    }
}

TEST(FullPath, EscapedUrlsThatLeadOutside)
{
    struct Case {
        const char* url;
        bool outside_under_posix;
        bool outside_under_windows;
    };
    // %5C is a backslash, %2F a slash and %2E a dot. "/a%5C..%5C..%5Cx.html" is therefore one odd
    // file name under posix but climbs out under windows. A drive is refused under windows even
    // when it points at the site folder itself, as in the file URL. The last two rows hold escaped
    // separators that stay inside under both rules.
    const Case cases[] = {
        {"/%2E%2E/x.html", true, true},
        {"/%2e%2e%2Fx.html", true, true},
        {"/a/%2E%2E/%2E%2E/x.html", true, true},
        {"/%2F..%2Fx.html", true, true},
        {"/a%5C..%5C..%5Cx.html", false, true},
        {"/%5Cx.html", false, true},
        {"/C%3A/x.html", false, true},
        {"/C:/x.html", false, true},
        {"file:///C:/site/a.html", false, true},
        {"/a%5Cb.html", false, false},
        {"/a%2Fb.html", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Unescaping comes first, so full_path sees ".." and not "%2E%2E". Checking the URL before
        // unescaping would let these rows through.
        const std::string url_path = url_to_path(c.url);
        EXPECT_EQ(!full_path("/site", url_path, posix), c.outside_under_posix);
        EXPECT_EQ(!full_path("C:\\site", url_path, windows), c.outside_under_windows);
    }
}

// Every path built from these pieces either leads outside or yields the
// folder followed by plain names only: nothing that could climb, jump to the
// root or switch drives once the system reads it.
TEST(FullPath, NoPathEscapesTheFolderByText)
{
    // The pieces also combine across their borders: "." twice makes a dot-dot, and "a" before ":"
    // makes a drive.
    const std::vector<std::string> pieces = {"a", ".", "..", "/", "\\", ":", "C:"};
    struct RuleSet {
        PathRules rules;
        std::string folder;
        std::string separators;
    };
    // Each rule set comes with a plain folder, one that ends in a separator and a root, since the
    // join differs between them. The posix separators leave out the backslash, which is part of a
    // name there.
    const RuleSet rule_sets[] = {
        {posix, "/site", "/"},       {posix, "/site/", "/"},          {posix, "/", "/"},
        {windows, "C:\\site", "/\\"}, {windows, "C:\\site\\", "/\\"}, {windows, "C:\\", "/\\"},
    };
    for (const RuleSet& set : rule_sets) {
        SCOPED_TRACE(set.folder);
        // A folder that ends in a separator lends it to the first part.
        const bool folder_has_separator = set.separators.find(set.folder.back()) != std::string::npos;
        std::vector<std::string> paths = {""};
        // Seven pieces in up to six places give 7 + 49 + ... + 117,649 = 137,256 paths for each
        // folder. Adding a piece or a length multiplies the running time.
        for (int length = 1; length <= 6; ++length) {
            std::vector<std::string> longer;
            for (const std::string& path : paths)
                for (const std::string& piece : pieces)
                    longer.push_back(path + piece);
            // Holds just the paths of the current length, which the next round extends by one
            // piece.
            paths = std::move(longer);
            for (const std::string& url_path : paths) {
                // Being outside is an accepted answer here, even for a harmless path; that such
                // paths do get a result is left to the tables above.
                const auto full = full_path(set.folder, url_path, set.rules);
                if (!full)
                    continue;
                SCOPED_TRACE(url_path);
                ASSERT_TRUE(full->starts_with(set.folder));
                std::string rest = full->substr(set.folder.size());
                // Puts the separator back so that the loop below meets one before each part. For
                // "/site/" and "a" the full path is "/site/a", the rest is "a", and it becomes
                // "/a". An empty rest is the folder itself and stays empty.
                if (folder_has_separator && !rest.empty())
                    rest.insert(rest.begin(), set.folder.back());
                size_t start = 0;
                // start rests on a separator and end on the next one or on the end of the text.
                // For "/a/b" the parts are "a" from 0 to 2 and "b" from 2 to 4.
                while (start < rest.size()) {
                    ASSERT_NE(set.separators.find(rest[start]), std::string::npos);
                    size_t end = std::min(rest.find_first_of(set.separators, start + 1), rest.size());
                    const std::string part = rest.substr(start + 1, end - start - 1);
                    // An empty part would mean a doubled or trailing separator, so this also
                    // checks that the result is in its shortest form.
                    ASSERT_FALSE(part.empty() || part == "." || part == "..") << *full;
                    // Under posix "C:" is an ordinary name and may appear in the result.
                    if (set.rules == windows) {
                        ASSERT_FALSE(part.size() >= 2 && part[1] == ':') << *full;
                    }
                    start = end;
                }
            }
        }
    }
}

TEST(FullPath, EmptyFolderIsRefused)
{
    // Joined to an empty folder, the name would end up relative to the current folder or at the
    // root, so full_path must throw instead of returning either a path or an empty optional.
    try {
        full_path("", "a.html", posix);
        FAIL() << "no failure";
    } catch (const quillmere::Failure& failure) {
        EXPECT_EQ(failure.reason(), "no site folder chosen");
    }
}
