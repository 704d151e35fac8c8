/*
 * Tests the way from a file's modification time to a whole second in UTC. The rounding is checked
 * on its own first, with plain numbers that no file system has to store, then through file_time
 * and link_time on real files in a scratch folder. The remaining tests cover paths that cannot be
 * read, where the failure must name both the path and the system's error. Expected instants are
 * built with utc, and unix_seconds turns them into the seconds that the functions and the file
 * setters take.
 */
#include "lastmod/file_time.h"

#include "failure.h"
#include "lastmod/file_time_rounding.h"
#include "platform/file_stamp.h"
#include "platform/system_reason.h"
#include "support/file_times.h"
#include "support/host_differences.h"
#include "support/scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

// std::chrono has a file_time of its own, so quillmere::file_time is named in full.
using namespace std::chrono;
using quillmere::Instant;
using quillmere::OtherFailure;
using quillmere::whole_second_of_file_time;
using quillmere::testing::LinkTime;
using quillmere::testing::make_symlink;
using quillmere::testing::no_symlinks;
using quillmere::testing::ScratchFolder;
using quillmere::testing::set_file_time;
using testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

Instant utc(int y, unsigned mo, unsigned d, int h = 0, int mi = 0, int s = 0)
{
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Takes whole-second instants here, so the cast drops nothing, and times before 1970 come out as
// negative numbers without a shift.
std::int64_t unix_seconds(Instant dt)
{
    return duration_cast<seconds>(dt.time_since_epoch()).count();
}

class FileTime : public testing::Test {
protected:
    std::string make_file(const std::string& name)
    {
        const fs::path path = folder_ / name;
        // The stream is a temporary, closed at the end of the statement. If it stayed open, a late
        // flush could replace the modification time that a test sets afterwards.
        std::ofstream(path) << "x";
        return path.string();
    }

    // Sets the modification time of the path itself, not of a link's target.
    static void set_time(const std::string& path, std::int64_t seconds, long nanoseconds)
    {
        set_file_time(quillmere::testing::path_of(path), seconds, nanoseconds, LinkTime::of_link);
    }

    // Must stay above folder_, which is initialised from it.
    ScratchFolder scratch_;
    const fs::path folder_ = scratch_.path();
};

}  // namespace

TEST(FileTimeRounding, RoundsToTheMicrosecondThenDropsTheFraction)
{
    // The first and last second that are accepted; rows near them check that the limits apply to
    // the rounded time.
    const std::int64_t first = unix_seconds(utc(1, 1, 1));
    const std::int64_t last = unix_seconds(utc(9999, 12, 31, 23, 59, 59));
    struct Case {
        const char* name;
        std::int64_t seconds;
        std::int64_t nanoseconds;
        Instant expected;
    };
    // The nanoseconds count upwards from the given second, also before 1970: -1 s and 500,000,000
    // ns is half a second before the epoch and stays in 23:59:59. 999,999,600 ns are 999,999.6
    // microseconds, which round to 1,000,000 and so carry into the next second, while 999,999,499
    // ns round down to 999,999. The exact half, 999,999.5, goes to the even neighbour 1,000,000.
    // In "rounded into the first second" the input lies before year 1, yet the rounded time is
    // valid.
    const Case cases[] = {
        {"epoch", 0, 0, utc(1970, 1, 1)},
        {"tenths stay in their second", 0, 900'000'000, utc(1970, 1, 1)},
        {"below half a microsecond before the second", 0, 999'999'600, utc(1970, 1, 1, 0, 0, 1)},
        {"exactly half rounds to the even microsecond", 0, 999'999'500, utc(1970, 1, 1, 0, 0, 1)},
        {"just under half stays", 0, 999'999'499, utc(1970, 1, 1)},
        {"before 1970", -1, 999'999'999, utc(1970, 1, 1)},
        {"before 1970, fraction kept out", -1, 500'000'000, utc(1969, 12, 31, 23, 59, 59)},
        {"year 3000", unix_seconds(utc(3000, 12, 31, 23, 59, 59)), 1, utc(3000, 12, 31, 23, 59, 59)},
        {"first second", first, 0, utc(1, 1, 1)},
        {"rounded into the first second", first - 1, 999'999'999, utc(1, 1, 1)},
        {"last second", last, 999'999'000, utc(9999, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(whole_second_of_file_time(c.seconds, c.nanoseconds), c.expected);
    }
}

TEST(FileTimeRounding, RefusesTimesOutsideTheYears)
{
    const std::int64_t first = unix_seconds(utc(1, 1, 1));
    const std::int64_t last = unix_seconds(utc(9999, 12, 31, 23, 59, 59));
    struct Case {
        const char* name;
        std::int64_t seconds;
        std::int64_t nanoseconds;
    };
    // In the first row 999,999,000 ns are exactly 999,999 microseconds, so nothing carries and the
    // time stays before year 1. In the second the input is within range, but 999,999.6
    // microseconds round up into year 10000. The last row would overflow the 64-bit count if the
    // carry were added before the range is checked.
    const Case cases[] = {
        {"before year 1", first - 1, 999'999'000},
        {"rounded past year 9999", last, 999'999'600},
        {"after year 9999", last + 1, 0},
        {"smallest time_t", std::numeric_limits<std::int64_t>::min(), 0},
        {"largest time_t", std::numeric_limits<std::int64_t>::max(), 999'999'999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            whole_second_of_file_time(c.seconds, c.nanoseconds);
            // Reached only when nothing was thrown. It marks the test as failed but lets the other
            // rows run.
            ADD_FAILURE() << "accepted";
        } catch (const OtherFailure& failure) {
            // The message must hold the seconds as passed in, even where only the rounding led out
            // of range.
            EXPECT_THAT(failure.reason(), HasSubstr(std::to_string(c.seconds) + " s since 1970 lies outside years 1..9999"));
        }
    }
}

TEST_F(FileTime, ReadsTheModificationTimeOfRealFiles)
{
    const std::int64_t base = unix_seconds(utc(2025, 11, 5, 7, 8, 9));
    struct Case {
        const char* name;
        std::int64_t seconds;
        long nanoseconds;
        Instant expected;
    };
    // All fractions are multiples of 100 ns, the step of Windows file times, so they can be stored
    // there without loss. The rounding must then happen on reading: 999,999,600 ns after 07:08:09
    // gives 07:08:10, and 999,999,900 ns after second -1 gives the epoch itself.
    const Case cases[] = {
        {"whole second", base, 0, utc(2025, 11, 5, 7, 8, 9)},
        {"nine tenths", base, 900'000'000, utc(2025, 11, 5, 7, 8, 9)},
        {"rounded up into the next second", base, 999'999'600, utc(2025, 11, 5, 7, 8, 10)},
        {"before 1970", unix_seconds(utc(1969, 7, 20, 20, 17, 40)), 500'000'000, utc(1969, 7, 20, 20, 17, 40)},
        {"decades before 1970", unix_seconds(utc(1950, 6, 15, 12)), 250'000'000, utc(1950, 6, 15, 12)},
        {"last tick before 1970", -1, 999'999'900, utc(1970, 1, 1)},
    };
    // One file serves all rows, so each call has to read the time again; a result remembered by
    // path would fail from the second row that expects another instant.
    const std::string path = make_file("page.html");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_time(path, c.seconds, c.nanoseconds);
        EXPECT_EQ(quillmere::file_time(path), c.expected);
    }
}

// file_time gives the target's time, link_time the link's own.
TEST_F(FileTime, FollowsSymbolicLinksUnlessTheLinksOwnTimeIsAsked)
{
    const std::string target = make_file("target.html");
    const std::string link = (folder_ / "link.html").string();
    if (!make_symlink(target, link))
        GTEST_SKIP() << no_symlinks;
    // Target and link get different years, so a function that reads the wrong one of the two
    // cannot pass by chance.
    set_time(target, unix_seconds(utc(2020, 1, 2, 3, 4, 5)), 0);
    set_time(link, unix_seconds(utc(2025, 1, 1)), 0);
    EXPECT_EQ(quillmere::file_time(link), utc(2020, 1, 2, 3, 4, 5));
    EXPECT_EQ(quillmere::link_time(link), utc(2025, 1, 1));
    // On a plain file there is no link to stop at, and link_time must agree with file_time.
    EXPECT_EQ(quillmere::link_time(target), utc(2020, 1, 2, 3, 4, 5));
}

TEST_F(FileTime, FileSystemErrorsAreOtherFailuresNamingErrorAndPath)
{
#ifdef _WIN32
    // The two cases differ in the system's eyes: a missing name in an existing folder, and a path
    // that runs through something that is not a folder. Each platform has its own code for both.
    const std::error_code not_found{ERROR_FILE_NOT_FOUND, std::system_category()};
    const std::error_code below_a_file{ERROR_PATH_NOT_FOUND, std::system_category()};
#else
    const std::error_code not_found = std::make_error_code(std::errc::no_such_file_or_directory);
    const std::error_code below_a_file = std::make_error_code(std::errc::not_a_directory);
#endif
    const std::string removed = make_file("removed.html");
    fs::remove(removed);
    // plain.html is a regular file, so the path asks for an entry inside a file.
    const std::string under_a_file = make_file("plain.html") + "/inner.html";
    struct Case {
        std::string path;
        std::error_code error;
    };
    std::vector<Case> cases = {{removed, not_found}, {under_a_file, below_a_file}};
    const std::string dangling = (folder_ / "dangling.html").string();
    // Following the link leads to a missing target, yet the message must name the link, since that
    // is the path the caller passed. Where links cannot be made, the other two cases still run.
    if (make_symlink(folder_ / "nowhere.html", dangling))
        cases.push_back({dangling, not_found});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            quillmere::file_time(c.path);
            ADD_FAILURE() << "no failure";
        } catch (const OtherFailure& failure) {
            // The whole text is compared, so the path and the system's reason must both be there
            // and in this order.
            EXPECT_EQ(failure.reason(),
                      "cannot read the modification time of " + c.path + ": " + quillmere::system_reason(c.error));
        }
    }
}

// Cut short at its NUL, the path would name a file that exists.
TEST_F(FileTime, PathHoldingNulNamesNoFile)
{
    // The length 5 covers the NUL and ".png". Without it the constructor would stop at the NUL and
    // add nothing, leaving the path of the existing file.
    const std::string path = make_file("cut.html") + std::string("\0.png", 5);
#ifdef _WIN32
    EXPECT_EQ(quillmere::modification_stamp(path).error, std::error_code(ERROR_INVALID_NAME, std::system_category()));
#else
    // An error condition and not a code, so the comparison holds for any error category that maps
    // to an invalid argument.
    EXPECT_EQ(quillmere::modification_stamp(path).error, std::errc::invalid_argument);
#endif
}
