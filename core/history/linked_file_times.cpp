#include "history/linked_file_times.h"

#include "failure.h"
#include "history/clean_commit_times.h"
#include "history/linked_paths.h"
#include "lastmod/file_time.h"
#include "lastmod/file_time_rounding.h"
#include "platform/utf8_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quillmere {

namespace {

namespace fs = std::filesystem;

// Canonical, so that the links followed from it, which are all resolved,
// are found below it by their text.
fs::path work_tree_root(const WorkTree& work_tree, const std::string& folder_path)
{
    const std::string_view root = git_repository_workdir(work_tree.repository.get());
    std::error_code error;
    fs::path canonical = fs::canonical(fs::path(std::u8string(root.begin(), root.end())), error);
    if (error)
        throw HistoryFailure("cannot find the git work tree of " + folder_path + ": " + error.message());
    return canonical;
}

// "/"-separated, as git writes paths; none outside the work tree.
std::optional<std::string> path_below(const fs::path& root, const fs::path& path)
{
    const fs::path below = path.lexically_relative(root);
    if (below.empty() || below == "." || *below.begin() == "..")
        return std::nullopt;
    return utf8_of(below.generic_u8string());
}

bool holds(const std::vector<std::string>& sorted, const std::optional<std::string>& path)
{
    return path && std::binary_search(sorted.begin(), sorted.end(), *path);
}

// A file whose path passes a tracked link, and the place below the work
// tree of each link it passes and then of its target.
struct FollowedFile {
    PathNumber file;
    LinkedPath linked;
    std::vector<std::optional<std::string>> below;
};

// A file that is tracked and clean, and no link, has none on its way
// either, or git would not find it clean; so only the others are followed.
std::vector<FollowedFile> files_through_tracked_links(const fs::path& root, const PathTree& files,
                                                      const std::vector<std::optional<std::int64_t>>& commit_times,
                                                      const std::vector<std::string>& tracked_links)
{
    std::vector<FollowedFile> followed;
    for (PathNumber file = 0; file < files.size(); ++file) {
        const std::string_view path = files.path(file);
        if (commit_times[file] && !std::binary_search(tracked_links.begin(), tracked_links.end(), path))
            continue;
        std::optional<LinkedPath> linked = follow_links(root, path);
        if (!linked)
            continue;
        FollowedFile found{file, std::move(*linked), {}};
        for (const fs::path& link : found.linked.links)
            found.below.push_back(path_below(root, link));
        if (std::none_of(found.below.begin(), found.below.end(),
                         [&](const std::optional<std::string>& link) { return holds(tracked_links, link); }))
            continue;
        found.below.push_back(path_below(root, found.linked.target));
        followed.push_back(std::move(found));
    }
    return followed;
}

// The links and targets in the work tree that the files' own walk did not
// answer for, each once.
std::vector<std::string> paths_not_asked(const std::vector<FollowedFile>& followed, const PathTree& files)
{
    std::vector<std::string> paths;
    for (const FollowedFile& found : followed) {
        for (const std::optional<std::string>& below : found.below) {
            if (below && !files.find(*below))
                paths.push_back(*below);
        }
    }
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

}  // namespace

// All the links and targets not yet answered for are asked for in one more
// walk, however many files pass them.
LinkedFileTimes::LinkedFileTimes(const WorkTree& work_tree, const std::string& folder_path, const PathTree& files,
                                 const std::vector<std::optional<std::int64_t>>& commit_times,
                                 const std::vector<std::string>& tracked_links)
{
    const std::vector<FollowedFile> followed =
        files_through_tracked_links(work_tree_root(work_tree, folder_path), files, commit_times, tracked_links);
    std::vector<std::string> more_paths = paths_not_asked(followed, files);
    const PathTree more(more_paths);
    const std::vector<std::optional<std::int64_t>> more_times =
        more_paths.empty() ? std::vector<std::optional<std::int64_t>>()
                           : clean_commit_times(work_tree, folder_path, more, std::move(more_paths)).by_path;
    const auto commit_time_of = [&](const std::optional<std::string>& below) -> std::optional<std::int64_t> {
        if (!below)
            return std::nullopt;
        if (const std::optional<PathNumber> file = files.find(*below))
            return commit_times[*file];
        return more_times[*more.find(*below)];
    };
    for (const FollowedFile& found : followed) {
        std::vector<Place>& places = places_[found.file];
        for (size_t part = 0; part < found.below.size(); ++part) {
            const bool is_link = part < found.linked.links.size();
            const fs::path& path = is_link ? found.linked.links[part] : found.linked.target;
            places.push_back({utf8_of(path.u8string()), is_link, commit_time_of(found.below[part])});
        }
    }
}

std::optional<Instant> LinkedFileTimes::time_of(PathNumber file) const
{
    const auto found = places_.find(file);
    if (found == places_.end())
        return std::nullopt;
    std::optional<Instant> latest;
    for (const Place& place : found->second) {
        const Instant time = place.commit_time ? whole_second_of_file_time(*place.commit_time, 0)
                             : place.is_link   ? link_time(place.full_path)
                                               : file_time(place.full_path);
        latest = std::max(latest.value_or(time), time);
    }
    return latest;
}

}  // namespace quillmere
