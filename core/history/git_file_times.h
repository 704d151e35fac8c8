// File times from a site folder's git history: for a file that is tracked
// and unchanged in the working tree and the index, the committer time of the
// commit that git log -1 -- FILE names from HEAD; for a file that is, or is
// reached through, a tracked symbolic link, the latest time of the links
// passed and the file reached (linked_file_times.h); for any other file,
// its own modification time.
#pragma once

#include "history/linked_file_times.h"
#include "history/path_tree.h"
#include "history/work_tree.h"
#include "lastmod/file_times.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillmere {

class GitFileTimes : public FileTimes {
public:
    // Opens the folder's repository and checks that its history can serve;
    // throws HistoryFailure as open_work_tree does, having read nothing else.
    explicit GitFileTimes(const std::string& folder_path);

    bool answers_all_at_once() const override { return true; }
    // Every path must begin with the folder's path as given, as the run's do.
    void expect(std::vector<std::string> full_paths) override;
    Instant time_of(const std::string& full_path) override;

private:
    std::string path_in_repository(const std::string& full_path) const;

    std::string folder_path_;
    WorkTree work_tree_;
    // The expected files by their paths in the repository, and the commit
    // time of each by its number there, where the time is the file's.
    std::optional<PathTree> files_;
    std::vector<std::optional<std::int64_t>> commit_times_;
    // Only where the index holds a symbolic link.
    std::optional<LinkedFileTimes> linked_;
};

}  // namespace quillmere
