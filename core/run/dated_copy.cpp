/*
 * Builds the copy's path from the folder part of the sitemap's path and a name made from the given
 * time. It works on text alone and touches no file, so two calls within the same second give the
 * same path.
 */
#include "run/dated_copy.h"

#include <cstdio>

namespace quillmere {

namespace {

std::string copy_name(std::chrono::local_seconds now)
{
    // Rounds down to midnight, also for times before 1970, so the time of day left over is never
    // negative.
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(now - day);
    char name[64];
    std::snprintf(name, sizeof name, "sitemap-%04d%02u%02u-%02d%02d%02d.xml", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return name;
}

bool is_drive(std::string_view folder)
{
    return folder.size() == 2 && folder[1] == ':' &&
           ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
}

// Everything before the last separator; a root keeps its separator.
std::string_view folder_part(std::string_view path, PathRules rules)
{
    const size_t last = path.find_last_of(path_separators(rules));
    if (last == std::string_view::npos)
        return {};
    const std::string_view before = path.substr(0, last);
    // Cutting the separator would change the meaning: "/a.xml" would lose its root, and "C:" alone
    // means the current folder on that drive.
    if (before.empty() || (rules == PathRules::windows && is_drive(before)))
        return path.substr(0, last + 1);
    return before;
}

}  // namespace

std::string dated_copy_path(std::string_view sitemap_path, std::chrono::local_seconds now, PathRules rules)
{
    const std::string_view folder = folder_part(sitemap_path, rules);
    std::string path(folder);
    // A root such as "/" already ends in a separator, and an empty folder must stay empty or the
    // path would start at the root.
    if (!folder.empty() && path_separators(rules).find(folder.back()) == std::string_view::npos)
        path.push_back(separator_put_in(rules));
    return path + copy_name(now);
}

}  // namespace quillmere
