// A file's last-modification time as the file system keeps it, following
// symbolic links or, for a link, its own: whole seconds since
// 1970-01-01T00:00:00 UTC and the nanoseconds into that second, or the
// system's error where it cannot tell.
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace quillmere {

struct FileStamp {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;  // 0..999999999
    std::error_code error;         // set when there is no time
};

FileStamp modification_stamp(const std::string& path);
// A final link's own time, as lstat gives it, rather than its target's.
FileStamp link_stamp(const std::string& path);

}  // namespace quillmere
