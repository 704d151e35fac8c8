// The one place where a URL's file meets the file system: a metadata look-up
// that follows every symbolic link and turns every failure into a no.
#include "url_path.h"

#include <filesystem>
#include <system_error>

namespace quillmere {

bool is_regular_file(std::string_view full_path)
{
    // The system's calls would cut the path short at a NUL and find another file.
    if (full_path.find('\0') != std::string_view::npos)
        return false;
    try {
        const std::filesystem::path path(std::u8string(full_path.begin(), full_path.end()));
        std::error_code error;
        return std::filesystem::is_regular_file(std::filesystem::status(path, error));
    } catch (...) {
        // Converting a name the system cannot represent, or running out of memory.
        return false;
    }
}

}  // namespace quillmere
