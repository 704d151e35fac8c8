#include "generated_repository.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace quillmere::bench {

namespace {

namespace fs = std::filesystem;

constexpr size_t folder_count = 100;
constexpr size_t files_per_commit = 5;
constexpr size_t merge_every = 20;
constexpr long first_commit_time = 1600000000;
constexpr long time_between_commits = 600;

std::string path_of_file(size_t file)
{
    char path[48];
    std::snprintf(path, sizeof path, "section-%02zu/page-%06zu.html", file % folder_count, file);
    return path;
}

// A fixed sequence, so every run measures the same history.
class Picks {
public:
    size_t next(size_t below)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<size_t>(state_ >> 33) % below;
    }

private:
    unsigned long long state_ = 42;
};

class ImportStream {
public:
    explicit ImportStream(const fs::path& path) : out_(path, std::ios::binary) {}

    void begin_commit(const char* branch, size_t mark, long time)
    {
        out_ << "commit refs/heads/" << branch << "\nmark :" << mark << "\ncommitter Bench <bench@quillmere.example> "
             << time << " +0000\ndata 6\nchange\n";
    }
    void from(size_t mark) { out_ << "from :" << mark << "\n"; }
    void merge(size_t mark) { out_ << "merge :" << mark << "\n"; }
    void change(const std::string& path, size_t version)
    {
        const std::string content = "<p>" + path + " " + std::to_string(version) + "</p>\n";
        out_ << "M 100644 inline " << path << "\ndata " << content.size() << "\n" << content;
    }
    void end_commit() { out_ << "\n"; }

private:
    std::ofstream out_;
};

void write_history(const fs::path& stream_path, size_t files, size_t commits)
{
    ImportStream stream(stream_path);
    Picks picks;
    size_t mark = 1;
    long time = first_commit_time;
    stream.begin_commit("main", mark, time);
    for (size_t file = 0; file < files; ++file)
        stream.change(path_of_file(file), 0);
    stream.end_commit();
    size_t main_mark = mark;
    for (size_t made = 1; made < commits; ++made) {
        time += time_between_commits;
        std::vector<size_t> changed;
        for (size_t i = 0; i < files_per_commit; ++i)
            changed.push_back(picks.next(files));
        const bool merge = made % merge_every == 0 && made + 1 < commits;
        if (merge) {
            stream.begin_commit("side", ++mark, time);
            stream.from(main_mark);
            for (size_t file : changed)
                stream.change(path_of_file(file), made);
            stream.end_commit();
            ++made;
            time += time_between_commits;
        }
        stream.begin_commit("main", ++mark, time);
        stream.from(main_mark);
        if (merge)
            stream.merge(mark - 1);
        for (size_t file : changed)
            stream.change(path_of_file(file), made);
        stream.end_commit();
        main_mark = mark;
    }
}

void write_sitemap(const std::string& path, const std::vector<std::string>& files)
{
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const std::string& file : files)
        out << "  <url>\n    <loc>https://www.example.com/" << file
            << "</loc>\n    <lastmod>2020-01-01T00:00:00Z</lastmod>\n  </url>\n";
    out << "</urlset>\n";
}

}  // namespace

void run_git(const std::string& command_line)
{
    const std::string isolated = "HOME=/nonexistent GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null " + command_line;
    if (std::system(isolated.c_str()) != 0)
        throw std::runtime_error("failed: " + command_line);
}

GeneratedRepository::GeneratedRepository(size_t files, size_t commits)
{
    char folder[] = "/tmp/quillmere-bench-git-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    root_ = folder;
    const fs::path repository = root_ / "site";
    folder_path_ = repository.string();
    sitemap_path_ = (root_ / "sitemap.xml").string();
    write_history(root_ / "history.stream", files, commits);
    run_git("git -c init.defaultBranch=main init -q " + folder_path_);
    run_git("git -C " + folder_path_ + " fast-import --quiet < " + (root_ / "history.stream").string());
    // Packed as a clone would bring it, then checked out.
    run_git("git -C " + folder_path_ + " repack -a -d -q");
    run_git("git -C " + folder_path_ + " reset -q --hard main");
    fs::remove(root_ / "history.stream");
    for (size_t file = 0; file < files; ++file)
        paths_.push_back(path_of_file(file));
    write_sitemap(sitemap_path_, paths_);
}

GeneratedRepository::~GeneratedRepository()
{
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

}  // namespace quillmere::bench
