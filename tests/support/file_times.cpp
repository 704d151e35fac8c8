#include "support/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>

namespace quillmere::testing {

void set_file_time(const std::filesystem::path& path, std::int64_t seconds, long nanoseconds, LinkTime which)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    const int flags = which == LinkTime::of_link ? AT_SYMLINK_NOFOLLOW : 0;
    if (::utimensat(AT_FDCWD, path.c_str(), times, flags) != 0)
        throw std::runtime_error("cannot set the time of " + path.string());
}

}  // namespace quillmere::testing
