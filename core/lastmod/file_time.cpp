#include "lastmod/file_time.h"

#include <system_error>

#include "failure.h"
#include "lastmod/file_time_rounding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <cerrno>
#endif

namespace quillmere {

namespace {

[[noreturn]] void fail(int error, const std::error_category& category, const std::string& path)
{
    throw OtherFailure("cannot read the modification time of " + path + ": " + category.message(error) +
                       " (error " + std::to_string(error) + ")");
}

#ifdef _WIN32

std::wstring wide(const std::string& utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
    return text;
}

#endif

}  // namespace

#ifdef _WIN32

// Opening the file without FILE_FLAG_OPEN_REPARSE_POINT follows symbolic links.
// FILETIME counts 100-nanosecond ticks from 1601-01-01 UTC.
Instant file_time(const std::string& full_path)
{
    const HANDLE file = CreateFileW(wide(full_path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail(static_cast<int>(GetLastError()), std::system_category(), full_path);
    FILETIME written{};
    const bool read = GetFileTime(file, nullptr, nullptr, &written);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!read)
        fail(static_cast<int>(error), std::system_category(), full_path);
    constexpr std::int64_t ticks_per_second = 10'000'000;
    constexpr std::int64_t seconds_from_1601_to_1970 = 11'644'473'600;
    const auto ticks = static_cast<std::int64_t>(std::uint64_t{written.dwHighDateTime} << 32 | written.dwLowDateTime);
    return whole_second_of_file_time(ticks / ticks_per_second - seconds_from_1601_to_1970,
                                     ticks % ticks_per_second * 100);
}

#else

Instant file_time(const std::string& full_path)
{
    struct stat status {};
    if (::stat(full_path.c_str(), &status) != 0)
        fail(errno, std::generic_category(), full_path);
    return whole_second_of_file_time(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
}

#endif

}  // namespace quillmere
