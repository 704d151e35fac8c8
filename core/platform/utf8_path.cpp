/*
 * Bytes are copied into char8_t strings, the type by which std::filesystem knows text as UTF-8
 * whatever the code page.
 */
#include "platform/utf8_path.h"

#include "platform/host.h"
#include "platform/platform_file.h"
#include "text/code_point.h"

namespace quillmere {

std::filesystem::path path_of(std::string_view utf8) { return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())); }

std::optional<std::filesystem::path> system_path_of(std::string_view bytes)
{
    // A lone byte 0xFF passes on POSIX systems, where names are plain bytes, and gives none on
    // Windows.
    if (holds_nul(bytes) || (host_is_windows && !is_well_formed_utf8(bytes)))
        return std::nullopt;
    return path_of(bytes);
}

std::string utf8_of(const std::u8string& text) { return std::string(text.begin(), text.end()); }

std::string utf8_of(const std::filesystem::path& path) { return utf8_of(path.generic_u8string()); }

}  // namespace quillmere
