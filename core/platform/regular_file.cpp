// The one place where a URL's file meets the file system: a metadata look-up
// that follows every symbolic link and turns every failure into a no.
#include "platform/regular_file.h"

#include "platform/platform_file.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/wide_path.h"
#else
#include <sys/stat.h>
#endif

namespace quillmere {

#ifdef _WIN32

namespace {

bool same_letters(std::string_view name, std::string_view upper_case)
{
    return name.size() == upper_case.size() &&
           std::equal(name.begin(), name.end(), upper_case.begin(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

// Windows' reserved device names stand for a device in any folder and with
// any extension ("nul.html"), and the file's attributes need not show it.
// No call tells them apart without opening the file, so they are listed here.
bool may_name_device(std::string_view full_path)
{
    std::string_view name = full_path.substr(full_path.find_last_of("/\\") + 1);
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (same_letters(name, device))
            return true;
    if (name.size() < 4 || !(same_letters(name.substr(0, 3), "COM") || same_letters(name.substr(0, 3), "LPT")))
        return false;
    // A digit, or a superscript one, two or three.
    const std::string_view number = name.substr(3);
    return (number.size() == 1 && std::isdigit(static_cast<unsigned char>(number[0]))) || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

// Opening without FILE_FLAG_OPEN_REPARSE_POINT follows symbolic links and
// junctions to their target; a folder opens only with backup semantics, and
// devices and pipes open as files of another type.
bool opens_as_regular_file(const std::wstring& name)
{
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

}  // namespace

// The attributes answer without opening the file, which costs many times
// more; only links and device names are opened to see what they stand for.
bool is_regular_file(const std::string& full_path)
{
    if (holds_nul(full_path))
        return false;
    std::wstring name;
    if (to_wide_path(full_path, name))
        return false;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data))
        return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT || may_name_device(full_path))
        return opens_as_regular_file(name);
    return !(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

#else

// The bytes go to the system as they are.
bool is_regular_file(const std::string& full_path)
{
    if (holds_nul(full_path))
        return false;
    struct stat status {};
    return ::stat(full_path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

#endif

}  // namespace quillmere
