/*
 * Bridges UTF-8 names and std::filesystem paths, makes symbolic links and rewrites line ends for
 * the host.
 */
#include "support/host_differences.h"

#include "xml/xml_output.h"

#include <system_error>

namespace quillmere::testing {

std::filesystem::path path_of(std::string_view utf8)
{
    // A char8_t string is taken as UTF-8 on each platform.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool make_symlink(const std::filesystem::path& target, const std::filesystem::path& link)
{
    std::error_code error;
    // A relative target is resolved from the link's own folder, as the link will be; an absolute
    // one replaces that folder in the join. Windows needs to know the kind when the link is made.
    if (std::filesystem::is_directory(link.parent_path() / target))
        std::filesystem::create_directory_symlink(target, link, error);
    else
        std::filesystem::create_symlink(target, link, error);
    if (error && !host_is_windows)
        throw std::system_error(error, "cannot link " + utf8_of(link));
    return !error;
}

std::string with_host_line_ends(std::string_view text)
{
    const std::string_view line_end = host_line_end == LineEnd::crlf ? "\r\n" : "\n";
    std::string written;
    for (char c : text) {
        if (c == '\n')
            written += line_end;
        else
            written += c;
    }
    return written;
}

}  // namespace quillmere::testing
