// The one place where a URL's file meets the file system: a metadata look-up
// that follows every symbolic link and turns every failure into a no.
#include "platform/regular_file.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#else
#include <sys/stat.h>
#endif

namespace quillmere {

#ifdef _WIN32

// Opening without FILE_FLAG_OPEN_REPARSE_POINT follows symbolic links and
// junctions to their target; a folder opens only with backup semantics, and
// devices and pipes open as files of another type.
bool is_regular_file(const std::string& full_path)
{
    if (full_path.find('\0') != std::string::npos)
        return false;
    std::wstring name;
    if (to_wide(full_path, name))
        return false;
    const HANDLE file = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool regular = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
                         !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(file);
    return regular;
}

#else

// The bytes go to the system as they are.
bool is_regular_file(const std::string& full_path)
{
    // The system's calls would cut the path short at a NUL and find another file.
    if (full_path.find('\0') != std::string::npos)
        return false;
    struct stat status {};
    return ::stat(full_path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

#endif

}  // namespace quillmere
