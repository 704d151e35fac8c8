/*
 * Asks the system for a path's attributes and tells whether they mark a folder; a failure along
 * the way gives false.
 */
#include "platform/folder.h"

#include "platform/platform_file.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_path.h"
#else
#include <sys/stat.h>
#endif

namespace quillmere {

#ifdef _WIN32

bool is_folder(const std::string& path)
{
    std::wstring name;
    if (holds_nul(path) || to_wide_path(path, name))
        return false;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit included, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

#else

bool is_folder(const std::string& path)
{
    struct stat status {};
    return !holds_nul(path) && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

#endif

}  // namespace quillmere
