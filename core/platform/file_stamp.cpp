/*
 * Reads a file's modification time from the system and turns it into seconds since 1970 and
 * nanoseconds. On both kinds of host a shared stamp_of does the work, and the two public functions
 * differ only in whether a final link is followed. A failure is returned in the stamp's error,
 * with the time fields left at zero.
 */
#include "platform/file_stamp.h"

#include "platform/platform_file.h"
#include "platform/system_reason.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_path.h"
#else
#include <sys/stat.h>

#include <cerrno>
#endif

namespace quillmere {

#ifdef _WIN32

namespace {

// Opening the file without FILE_FLAG_OPEN_REPARSE_POINT follows symbolic links.
std::error_code time_through_link(const std::wstring& name, FILETIME& written)
{
    // Without FILE_FLAG_BACKUP_SEMANTICS a link to a folder could not be opened.
    const HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return last_windows_error();
    const bool read = GetFileTime(file, nullptr, nullptr, &written);
    // The error is read before CloseHandle, which may overwrite it.
    const std::error_code error = read ? std::error_code{} : last_windows_error();
    CloseHandle(file);
    return error;
}

// The attributes hold the time without opening the file, which costs many
// times more; a link's attributes are its own, so a link is opened instead
// where its target's time is wanted. FILETIME counts 100-nanosecond ticks
// from 1601-01-01 UTC.
FileStamp stamp_of(const std::string& path, bool through_link)
{
    FileStamp stamp;
    // A C string ends at its first NUL, so such a path would name another file.
    if (holds_nul(path)) {
        stamp.error = {ERROR_INVALID_NAME, std::system_category()};
        return stamp;
    }
    std::wstring name;
    stamp.error = to_wide_path(path, name);
    if (stamp.error)
        return stamp;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
        stamp.error = last_windows_error();
        return stamp;
    }
    FILETIME written = data.ftLastWriteTime;
    if (through_link && data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        stamp.error = time_through_link(name, written);
        if (stamp.error)
            return stamp;
    }
    constexpr std::int64_t ticks_per_second = 10'000'000;
    constexpr std::int64_t seconds_from_1601_to_1970 = 11'644'473'600;
    const std::uint64_t ticks = std::uint64_t{written.dwHighDateTime} << 32 | written.dwLowDateTime;
    // Because the ticks are split before the epoch is shifted, the remainder is never negative: a
    // time before 1970 gets negative seconds and a fraction that still counts forward. For
    // example, 116444736000000005 ticks give 11644473600 whole seconds, thus 0, and 5 ticks, thus
    // 500 nanoseconds.
    stamp.seconds = static_cast<std::int64_t>(ticks / ticks_per_second) - seconds_from_1601_to_1970;
    stamp.nanoseconds = static_cast<std::int64_t>(ticks % ticks_per_second) * 100;
    return stamp;
}

}  // namespace

FileStamp modification_stamp(const std::string& path) { return stamp_of(path, true); }

FileStamp link_stamp(const std::string& path) { return stamp_of(path, false); }

#else

namespace {

// status_of is stat or lstat, which share a signature; this choice alone decides whether a final
// link is followed.
FileStamp stamp_of(const std::string& path, int (*status_of)(const char*, struct stat*))
{
    FileStamp stamp;
    if (holds_nul(path)) {
        stamp.error = {EINVAL, std::generic_category()};
        return stamp;
    }
    struct stat status {};
    if (status_of(path.c_str(), &status) != 0) {
        stamp.error = {errno, std::generic_category()};
        return stamp;
    }
    stamp.seconds = status.st_mtim.tv_sec;
    stamp.nanoseconds = status.st_mtim.tv_nsec;
    return stamp;
}

}  // namespace

FileStamp modification_stamp(const std::string& path) { return stamp_of(path, ::stat); }

FileStamp link_stamp(const std::string& path) { return stamp_of(path, ::lstat); }

#endif

}  // namespace quillmere
