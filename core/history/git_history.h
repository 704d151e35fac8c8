// What a front end sees of git: file times taken from a site folder's
// history, and whether a folder lies in a git work tree at all.
#pragma once

#include "lastmod/file_times.h"

#include <memory>
#include <string>

namespace quillmere {

// The times of git_file_times.h for the files below `folder_path`. Throws
// HistoryFailure when the folder's history cannot serve: the folder lies in
// no work tree, the clone is shallow, HEAD has no commit yet, or the
// repository cannot be read.
std::unique_ptr<FileTimes> git_file_times(const std::string& folder_path);

// Whatever the state of its history; false also where that cannot be told.
bool inside_git_work_tree(const std::string& folder_path);

}  // namespace quillmere
