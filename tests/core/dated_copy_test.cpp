/*
 * Checks how dated_copy_path turns a sitemap path, a local time and a set of path rules into the
 * path of a dated copy. One test varies the path under a fixed time, the other varies the time
 * under a plain name. Time and rules are arguments, so the outcome depends on neither the clock
 * nor the platform.
 */
#include "run/dated_copy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace quillmere {
namespace {

using namespace std::chrono;

TEST(DatedCopy, NamedAfterTheLocalTimeInTheSitemapsFolder)
{
    // Month, day, hour, minute and second all have one digit here, so a field written without its
    // leading zero would show in each row as something other than 20250301-090507.
    const local_seconds march_first = local_days{2025y / 3 / 1} + 9h + 5min + 7s;
    struct Case {
        const char* sitemap_path;
        PathRules rules;
        const char* save_path;
    };
    // Under posix a backslash is an ordinary character, so "a\b\sitemap.xml" is one file name and
    // is replaced whole. Under windows a folder is joined with a backslash even where the input
    // used slashes, while a drive root such as "C:/" keeps the separator it has. The last row
    // shows that a name already dated gets no second date.
    const Case cases[] = {
        {"/site/sitemap.xml", PathRules::posix, "/site/sitemap-20250301-090507.xml"},
        {"/sitemap.xml", PathRules::posix, "/sitemap-20250301-090507.xml"},
        {"sitemap.xml", PathRules::posix, "sitemap-20250301-090507.xml"},
        {"sub/dir/sitemap.xml", PathRules::posix, "sub/dir/sitemap-20250301-090507.xml"},
        {"a\\b\\sitemap.xml", PathRules::posix, "sitemap-20250301-090507.xml"},
        {"C:/Users/me/site/sitemap.xml", PathRules::windows, "C:/Users/me/site\\sitemap-20250301-090507.xml"},
        {"C:\\site\\sitemap.xml", PathRules::windows, "C:\\site\\sitemap-20250301-090507.xml"},
        {"C:/sitemap.xml", PathRules::windows, "C:/sitemap-20250301-090507.xml"},
        {"D:\\sitemap.xml", PathRules::windows, "D:\\sitemap-20250301-090507.xml"},
        {"\\\\server\\share\\sitemap.xml", PathRules::windows, "\\\\server\\share\\sitemap-20250301-090507.xml"},
        {"sitemap.xml", PathRules::windows, "sitemap-20250301-090507.xml"},
        {"/site/sitemap-20250301-090507.xml", PathRules::posix, "/site/sitemap-20250301-090507.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sitemap_path);
        EXPECT_EQ(dated_copy_path(c.sitemap_path, march_first, c.rules), c.save_path);
    }
}

TEST(DatedCopy, EveryFieldIsPaddedWithZeros)
{
    // The year 987 must fill four digits, giving 0987, and the zero hour and minute must still be
    // written as 00.
    const local_seconds early = local_days{987y / 1 / 2} + 3s;
    const local_seconds late = local_days{2024y / 12 / 31} + 23h + 59min + 59s;
    EXPECT_EQ(dated_copy_path("x", early, PathRules::posix), "sitemap-09870102-000003.xml");
    EXPECT_EQ(dated_copy_path("x", late, PathRules::posix), "sitemap-20241231-235959.xml");
}

}  // namespace
}  // namespace quillmere
