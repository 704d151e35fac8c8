/*
 * Turns the attributes or mode bits the system reports for a path into a view of a string literal,
 * which stays valid after the call.
 */
#include "platform/device_file.h"

#include "platform/platform_file.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_path.h"
#else
#include <sys/stat.h>
#endif

namespace quillmere {

#ifdef _WIN32

std::string_view device_file_kind(const std::string& path)
{
    std::wstring name;
    if (holds_nul(path) || to_wide_path(path, name))
        return {};
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a failed query would
    // count as a device.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DEVICE) ? "a device" : "";
}

#else

std::string_view device_file_kind(const std::string& path)
{
    struct stat status {};
    // The NUL test goes first: stat would see only the part before it.
    if (holds_nul(path) || ::stat(path.c_str(), &status) != 0)
        return {};
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "a device";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO";
    if (S_ISSOCK(status.st_mode))
        return "a socket";
    return {};
}

#endif

}  // namespace quillmere
