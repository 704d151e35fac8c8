// One fixed local time for the runs of the tests, so that the name of the
// dated copy a run writes is known beforehand.
#pragma once

#include <chrono>
#include <string>

namespace quillmere::testing {

inline std::chrono::local_seconds fixed_now()
{
    using namespace std::chrono;
    return local_days{2025y / March / 1} + 9h + 5min + 7s;
}

// The dated copy's name at fixed_now().
inline const std::string fixed_copy_name = "sitemap-20250301-090507.xml";

}  // namespace quillmere::testing
