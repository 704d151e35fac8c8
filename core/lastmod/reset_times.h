// Whether a set of file times looks reset rather than kept: most files carry
// nearly the same time, as after a fresh checkout, an unpacked archive or a
// copy that did not keep times.
#pragma once

#include "lastmod/instant.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace quillmere {

inline constexpr std::size_t reset_times_least_files = 5;
inline constexpr int reset_times_least_percent = 90;
inline constexpr std::chrono::seconds reset_times_window{10};

struct TimeCluster {
    std::size_t files = 0;    // how many times were judged
    std::size_t largest = 0;  // the most of them within one window
};

// The largest number of `times` that lie within reset_times_window of one
// another (the first and the last of them at most that far apart).
TimeCluster largest_time_cluster(std::vector<Instant> times);

// At least reset_times_least_files times, and at least
// reset_times_least_percent per cent of them in one cluster.
bool times_look_reset(const TimeCluster& cluster);

}  // namespace quillmere
