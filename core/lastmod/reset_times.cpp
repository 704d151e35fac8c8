#include "lastmod/reset_times.h"

#include <algorithm>

namespace quillmere {

// Sorted, the times of one window are neighbours; two fingers find the
// fullest window in one pass.
TimeCluster largest_time_cluster(std::vector<Instant> times)
{
    std::sort(times.begin(), times.end());
    TimeCluster cluster{times.size(), 0};
    std::size_t first = 0;
    for (std::size_t last = 0; last < times.size(); ++last) {
        while (times[last] - times[first] > reset_times_window)
            ++first;
        cluster.largest = std::max(cluster.largest, last - first + 1);
    }
    return cluster;
}

bool times_look_reset(const TimeCluster& cluster)
{
    return cluster.files >= reset_times_least_files &&
           cluster.largest * 100 >= cluster.files * static_cast<std::size_t>(reset_times_least_percent);
}

}  // namespace quillmere
