// The git work tree a site folder lies in: its repository, opened only when
// its history can give file times, and where the folder sits below its root.
#pragma once

#include "history/git_handles.h"

#include <string>

namespace quillmere {

struct WorkTree {
    git::Repository repository;
    // The folder below the work tree's root with "/" after each part, as git
    // writes paths: "" for the root itself, "public/" for a folder in it.
    std::string folder_prefix;
};

// The repository the folder lies in, found as git finds it, by searching
// upwards; null when there is none. Throws HistoryFailure when one is found
// but cannot be read.
git::Repository find_repository(const std::string& folder_path);

// Throws HistoryFailure when the folder lies in no work tree, the clone is
// shallow, HEAD has no commit yet, or the repository cannot be read.
WorkTree open_work_tree(const std::string& folder_path);

}  // namespace quillmere
