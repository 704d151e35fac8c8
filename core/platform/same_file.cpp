/*
 * Both questions go to std::filesystem in its error_code form, so a failed look-up becomes false
 * or an empty string. An empty canonical path therefore names no file and must not be matched
 * against another.
 */
#include "platform/same_file.h"

#include "platform/platform_file.h"
#include "platform/utf8_path.h"

#include <filesystem>
#include <system_error>

namespace quillmere {

bool same_file(const std::string& first, const std::string& second)
{
    if (holds_nul(first) || holds_nul(second))
        return false;
    std::error_code error;
    return std::filesystem::equivalent(path_of(first), path_of(second), error) && !error;
}

std::string canonical_path(const std::string& path)
{
    if (holds_nul(path))
        return {};
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(path_of(path), error);
    return error ? std::string() : utf8_of(canonical);
}

}  // namespace quillmere
