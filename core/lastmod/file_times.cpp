/*
 * Each call reads the time afresh; where the read fails, given_ gains nothing.
 */
#include "lastmod/file_times.h"

#include "lastmod/file_time.h"

namespace quillmere {

void FileTimes::expect(std::vector<std::string>) {}

Instant FileSystemTimes::time_of(const std::string& full_path)
{
    given_.push_back(file_time(full_path));
    return given_.back();
}

}  // namespace quillmere
