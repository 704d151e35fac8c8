// A site kept in git for the benchmarks of --times git, made with git
// fast-import and packed as a clone brings it, its work tree checked out and
// clean, with a sitemap of every file; removed when dropped. Two shapes of
// history: N files over a hundred folders, all added by the first commit,
// then commits that each change five files at random; or a long-lived site
// that grows, its first pages untouched for years and the recent ones and a
// few index pages edited most. In both every twentieth commit is a merge of
// a one-commit side branch.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quillmere::bench {

enum class HistoryShape { uniform, growing_site };

class GeneratedRepository {
public:
    // A growing site has about `files` files at the end.
    GeneratedRepository(HistoryShape shape, size_t files, size_t commits);
    GeneratedRepository(const GeneratedRepository&) = delete;
    GeneratedRepository& operator=(const GeneratedRepository&) = delete;
    ~GeneratedRepository();

    const std::string& sitemap_path() const { return sitemap_path_; }
    // The work tree's root, which is the site folder.
    const std::string& folder_path() const { return folder_path_; }
    // Each file's path below the root.
    const std::vector<std::string>& paths() const { return paths_; }
    size_t commit_count() const { return commits_; }
    // The bytes of the repository's pack files.
    size_t pack_size() const;

private:
    std::filesystem::path root_;
    std::string sitemap_path_;
    std::string folder_path_;
    std::vector<std::string> paths_;
    size_t commits_ = 0;
};

// Runs a git command line in the shell, without the machine's or the user's
// configuration; throws when it fails.
void run_git(const std::string& command_line);

}  // namespace quillmere::bench
