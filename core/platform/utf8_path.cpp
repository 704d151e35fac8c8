#include "platform/utf8_path.h"

#include "platform/host.h"
#include "platform/platform_file.h"
#include "text/code_point.h"

namespace quillmere {

namespace {

bool is_utf8(std::string_view bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const CodePoint c = code_point_at(bytes, at);
        if (!c.well_formed)
            return false;
        at += c.length;
    }
    return true;
}

}  // namespace

std::filesystem::path path_of(std::string_view utf8) { return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())); }

std::optional<std::filesystem::path> system_path_of(std::string_view bytes)
{
    if (holds_nul(bytes) || (host_is_windows && !is_utf8(bytes)))
        return std::nullopt;
    return path_of(bytes);
}

std::string utf8_of(const std::u8string& text) { return std::string(text.begin(), text.end()); }

std::string utf8_of(const std::filesystem::path& path) { return utf8_of(path.generic_u8string()); }

}  // namespace quillmere
