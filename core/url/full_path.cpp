// Joins a decoded URL path onto the site folder, deciding from the text alone
// whether it stays inside: ".." climbs within what has been kept so far and
// any climb above the folder refuses the whole path, even if it would return.
// Under Windows rules a backslash also separates parts, and a leading
// backslash (an absolute path) or a drive ("C:") refuses the path.
#include "failure.h"
#include "url/full_path.h"

#include "text/code_point.h"

#include <algorithm>

namespace quillmere {

namespace {

bool has_segment_starting_with_backslash(std::string_view url_path)
{
    return url_path.starts_with('\\') || url_path.find("/\\") != std::string_view::npos;
}

// The second character, not byte: the first may be any code point.
bool names_drive(std::string_view part)
{
    if (part.empty())
        return false;
    const size_t second = replacing_step_at(part, 0).length;
    return second < part.size() && part[second] == ':';
}

bool ends_in_separator(std::string_view folder_path, PathRules rules)
{
    return !folder_path.empty() && path_separators(rules).find(folder_path.back()) != std::string_view::npos;
}

}  // namespace

// The path is built as the parts are read: a part goes on behind a separator
// of its own, and ".." takes the last part and that separator off again. A
// part never holds a separator, so the last one put in marks where it began.
std::optional<std::string> full_path(std::string_view folder_path, std::string_view url_path, PathRules rules)
{
    if (folder_path.empty())
        throw Failure("no site folder chosen");
    const bool windows = rules == PathRules::windows;
    if (windows && has_segment_starting_with_backslash(url_path))
        return std::nullopt;
    const char separator = separator_put_in(rules);
    const auto is_separator = [rules](char c) { return is_path_separator(c, rules); };
    const size_t folder_end = folder_path.size();
    const bool folder_has_separator = ends_in_separator(folder_path, rules);
    std::string path;
    path.reserve(folder_end + 1 + url_path.size());
    path.append(folder_path);
    for (size_t start = 0; start <= url_path.size();) {
        const size_t end = static_cast<size_t>(
            std::find_if(url_path.begin() + start, url_path.end(), is_separator) - url_path.begin());
        const std::string_view part = url_path.substr(start, end - start);
        start = end + 1;
        if (windows && names_drive(part))
            return std::nullopt;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (path.size() == folder_end)
                return std::nullopt;
            const size_t last = path.rfind(separator);
            path.resize(last == std::string::npos || last < folder_end ? folder_end : last);
            continue;
        }
        if (path.size() > folder_end || !folder_has_separator)
            path += separator;
        path += part;
    }
    return path;
}

}  // namespace quillmere
