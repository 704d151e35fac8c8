/*
 * Sets a file's modification time and leaves its access time alone, once through the Win32 API and
 * once through POSIX. Both versions choose between a link and its target with a flag and throw
 * with the path in the message when the system refuses.
 */
#include "support/file_times.h"

#include "support/host_differences.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <stdexcept>

namespace quillmere::testing {

#ifdef _WIN32

// Windows keeps the time in 100 ns units since 1601-01-01T00:00:00Z. Opening
// the reparse point itself reaches the link rather than its target.
void set_file_time(const std::filesystem::path& path, std::int64_t seconds, long nanoseconds, LinkTime which)
{
    constexpr std::int64_t seconds_from_1601_to_1970 = 11'644'473'600;
    // For 0 seconds and 250 ns this gives 116,444,736,000,000,002 ticks: the shift to 1601 plus
    // two units, with the last 50 ns dropped.
    const auto ticks = static_cast<std::uint64_t>((seconds + seconds_from_1601_to_1970) * 10'000'000 + nanoseconds / 100);
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (which == LinkTime::of_link ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    flags, nullptr);
    const bool set = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, nullptr, &time);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!set)
        throw std::runtime_error("cannot set the time of " + utf8_of(path));
}

#else

void set_file_time(const std::filesystem::path& path, std::int64_t seconds, long nanoseconds, LinkTime which)
{
    // The first entry is the access time, which UTIME_OMIT leaves as it is; the second is the
    // modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    const int flags = which == LinkTime::of_link ? AT_SYMLINK_NOFOLLOW : 0;
    if (::utimensat(AT_FDCWD, path.c_str(), times, flags) != 0)
        throw std::runtime_error("cannot set the time of " + path.string());
}

#endif

}  // namespace quillmere::testing
