#include "platform/file_stamp.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <sys/stat.h>

#include <cerrno>
#endif

namespace quillmere {

namespace {

// The system's calls would end the path at a NUL and reach another file.
bool holds_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

}  // namespace

#ifdef _WIN32

// Opening the file without FILE_FLAG_OPEN_REPARSE_POINT follows symbolic links.
// FILETIME counts 100-nanosecond ticks from 1601-01-01 UTC.
FileStamp modification_stamp(const std::string& path)
{
    FileStamp stamp;
    if (holds_nul(path)) {
        stamp.error = {ERROR_INVALID_NAME, std::system_category()};
        return stamp;
    }
    std::wstring name;
    stamp.error = to_wide(path, name);
    if (stamp.error)
        return stamp;
    const HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        stamp.error = {static_cast<int>(GetLastError()), std::system_category()};
        return stamp;
    }
    FILETIME written{};
    const bool read = GetFileTime(file, nullptr, nullptr, &written);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!read) {
        stamp.error = {static_cast<int>(error), std::system_category()};
        return stamp;
    }
    constexpr std::int64_t ticks_per_second = 10'000'000;
    constexpr std::int64_t seconds_from_1601_to_1970 = 11'644'473'600;
    const auto ticks = static_cast<std::int64_t>(std::uint64_t{written.dwHighDateTime} << 32 | written.dwLowDateTime);
    stamp.seconds = ticks / ticks_per_second - seconds_from_1601_to_1970;
    stamp.nanoseconds = ticks % ticks_per_second * 100;
    return stamp;
}

#else

FileStamp modification_stamp(const std::string& path)
{
    FileStamp stamp;
    if (holds_nul(path)) {
        stamp.error = {EINVAL, std::generic_category()};
        return stamp;
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        stamp.error = {errno, std::generic_category()};
        return stamp;
    }
    stamp.seconds = status.st_mtim.tv_sec;
    stamp.nanoseconds = status.st_mtim.tv_nsec;
    return stamp;
}

#endif

}  // namespace quillmere
