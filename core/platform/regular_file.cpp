// The one place where a URL's file meets the file system: a metadata look-up
// that follows every symbolic link and turns every failure into a no.
#include "platform/regular_file.h"

#include <string>

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>
#endif

namespace quillmere {

bool is_regular_file(std::string_view full_path)
{
    // The system's calls would cut the path short at a NUL and find another file.
    if (full_path.find('\0') != std::string_view::npos)
        return false;
#ifdef _WIN32
    try {
        const std::filesystem::path path(std::u8string(full_path.begin(), full_path.end()));
        std::error_code error;
        return std::filesystem::is_regular_file(std::filesystem::status(path, error));
    } catch (...) {
        // Converting a name the system cannot represent, or running out of memory.
        return false;
    }
#else
    // The bytes go to the system as they are; a stat per entry is most of
    // the run's time, so nothing is built around it and a path of usual
    // length is made NUL-terminated on the stack.
    struct stat status {};
    char room[1024];
    if (full_path.size() < sizeof room) {
        full_path.copy(room, full_path.size());
        room[full_path.size()] = '\0';
        return ::stat(room, &status) == 0 && S_ISREG(status.st_mode);
    }
    try {
        const std::string path(full_path);
        return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    } catch (...) {
        return false;  // out of memory
    }
#endif
}

}  // namespace quillmere
