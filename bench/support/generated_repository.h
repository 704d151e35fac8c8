// A site kept in git for the benchmarks of --times git: a repository made
// with git fast-import, of N files over a hundred folders and a history of
// linear commits that each change a few files, with every twentieth commit a
// merge of a one-commit side branch; its work tree checked out and clean,
// and a sitemap of every file. Removed when dropped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quillmere::bench {

class GeneratedRepository {
public:
    GeneratedRepository(size_t files, size_t commits);
    GeneratedRepository(const GeneratedRepository&) = delete;
    GeneratedRepository& operator=(const GeneratedRepository&) = delete;
    ~GeneratedRepository();

    const std::string& sitemap_path() const { return sitemap_path_; }
    // The work tree's root, which is the site folder.
    const std::string& folder_path() const { return folder_path_; }
    // Each file's path below the root.
    const std::vector<std::string>& paths() const { return paths_; }

private:
    std::filesystem::path root_;
    std::string sitemap_path_;
    std::string folder_path_;
    std::vector<std::string> paths_;
};

// Runs a git command line in the shell, without the machine's or the user's
// configuration; throws when it fails.
void run_git(const std::string& command_line);

}  // namespace quillmere::bench
