// Setting a file's modification time to the nanosecond (on Windows to 100
// ns), for tests that need files older or newer than a lastmod, or a fraction
// to round.
#pragma once

#include <cstdint>
#include <filesystem>

namespace quillmere::testing {

enum class LinkTime { of_target, of_link };

// `seconds` counts from 1970-01-01T00:00:00Z. Throws when the time cannot be set.
void set_file_time(const std::filesystem::path& path, std::int64_t seconds, long nanoseconds = 0,
                   LinkTime which = LinkTime::of_target);

}  // namespace quillmere::testing
