// A realistic site for the benchmarks: a pretty-printed sitemap of N entries
// and the site folder with one small file per entry over about a hundred
// folders, about half of them newer than their entry's lastmod. Everything
// lives in a temporary folder that is removed when the site is dropped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quillmere::bench {

class GeneratedSite {
public:
    explicit GeneratedSite(size_t entries);
    GeneratedSite(const GeneratedSite&) = delete;
    GeneratedSite& operator=(const GeneratedSite&) = delete;
    ~GeneratedSite();

    size_t entries() const { return entries_; }
    const std::string& sitemap_path() const { return sitemap_path_; }
    const std::string& folder_path() const { return folder_path_; }
    // A scratch file beside the sitemap for writing benchmarks.
    std::string scratch_path() const { return (root_ / "scratch.xml").string(); }
    // Each entry's file, as the run finds it.
    const std::vector<std::string>& files() const { return files_; }
    size_t sitemap_size() const;

private:
    size_t entries_;
    std::filesystem::path root_;
    std::string sitemap_path_;
    std::string folder_path_;
    std::vector<std::string> files_;
};

}  // namespace quillmere::bench
