/*
 * Checks how the largest group of file times within ten seconds is counted, and when that group
 * makes the times look reset. Each case passes its times to largest_time_cluster and the resulting
 * counts to times_look_reset.
 */
#include "lastmod/reset_times.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace quillmere;

// Whole seconds after an arbitrary start.
std::vector<Instant> times_at(std::initializer_list<int> seconds)
{
    std::vector<Instant> times;
    for (const int second : seconds)
        times.push_back(Instant{std::chrono::seconds{1600000000 + second}});
    return times;
}

TEST(ResetTimes, MostFilesWithinTenSecondsLookReset)
{
    struct Case {
        const char* name;
        std::vector<Instant> times;
        size_t largest;
        bool reset;
    };
    // Both ends of the window count: 0 and 10 fit together, 0 and 11 do not. Four equal times are
    // too few, five suffice; 18 of 20 pass and 17 fail. In the case starting 0, 20, the window
    // from 20 holds four times but the one from 25 to 32 holds five.
    const Case cases[] = {
        {"none", {}, 0, false},
        {"four files, one time", times_at({0, 0, 0, 0}), 4, false},
        {"five files, one time", times_at({0, 0, 0, 0, 0}), 5, true},
        {"five within ten seconds", times_at({10, 0, 3, 7, 10}), 5, true},
        {"five over eleven seconds", times_at({0, 0, 0, 0, 11}), 4, false},
        {"nine of ten", times_at({0, 1, 2, 3, 4, 5, 6, 7, 8, 86400}), 9, true},
        {"eight of ten", times_at({0, 1, 2, 3, 4, 5, 6, 7, 86400, -86400}), 8, false},
        {"eighteen of twenty", times_at({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 60}), 18, true},
        {"seventeen of twenty", times_at({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 60, 90}), 17, false},
        {"the fullest window is found, not the first", times_at({0, 20, 25, 29, 30, 31, 32}), 5, false},
        {"windows slide over a steady spread", times_at({0, 5, 10, 15, 20, 25}), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeCluster cluster = largest_time_cluster(c.times);
        EXPECT_EQ(cluster.files, c.times.size());
        EXPECT_EQ(cluster.largest, c.largest);
        EXPECT_EQ(times_look_reset(cluster), c.reset);
    }
}

}  // namespace
