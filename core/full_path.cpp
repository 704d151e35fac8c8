// Joins a decoded URL path onto the site folder, deciding from the text alone
// whether it stays inside: ".." climbs within what has been kept so far and
// any climb above the folder refuses the whole path, even if it would return.
// Under Windows rules a backslash also separates parts, and a leading
// backslash (an absolute path) or a drive ("C:") refuses the path.
#include "failure.h"
#include "url_path.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

namespace quillmere {

namespace {

std::string_view separators(PathRules rules) { return rules == PathRules::windows ? "/\\" : "/"; }

char separator_put_in(PathRules rules) { return rules == PathRules::windows ? '\\' : '/'; }

std::vector<std::string_view> parts_of(std::string_view url_path, PathRules rules)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = url_path.find_first_of(separators(rules), start);
        parts.push_back(url_path.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool has_segment_starting_with_backslash(std::string_view url_path)
{
    return url_path.starts_with('\\') || url_path.find("/\\") != std::string_view::npos;
}

// The second character, not byte: the first may be any code point.
bool names_drive(std::string_view part)
{
    const auto* s = reinterpret_cast<const uint8_t*>(part.data());
    const size_t length = part.size();
    if (length == 0)
        return false;
    size_t second = 0;
    U8_FWD_1(s, second, length);
    return second < length && part[second] == ':';
}

bool ends_in_separator(std::string_view folder_path, PathRules rules)
{
    return !folder_path.empty() && separators(rules).find(folder_path.back()) != std::string_view::npos;
}

std::string joined(std::string_view folder_path, const std::vector<std::string_view>& parts, PathRules rules)
{
    std::string path(folder_path);
    for (std::string_view part : parts) {
        if (!ends_in_separator(path, rules))
            path += separator_put_in(rules);
        path += part;
    }
    return path;
}

}  // namespace

std::optional<std::string> full_path(std::string_view folder_path, std::string_view url_path, PathRules rules)
{
    if (folder_path.empty())
        throw Failure("no site folder chosen");
    const bool windows = rules == PathRules::windows;
    if (windows && has_segment_starting_with_backslash(url_path))
        return std::nullopt;
    std::vector<std::string_view> kept;
    for (std::string_view part : parts_of(url_path, rules)) {
        if (windows && names_drive(part))
            return std::nullopt;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (kept.empty())
                return std::nullopt;
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    return joined(folder_path, kept, rules);
}

}  // namespace quillmere
