/*
 * Builds a throwaway git repository in a temporary folder, with a sitemap beside it that lists its
 * pages. One of two history functions picks the paths and the changes of each commit, and
 * write_history turns them into a stream for git fast-import. The constructor then has git import
 * the stream, pack the objects and check out main, in that order, and the destructor deletes the
 * folder. The changes come from a generator with a fixed seed and the commit times from constants,
 * so equal arguments give an equal history.
 */
#include "generated_repository.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace quillmere::bench {

namespace {

namespace fs = std::filesystem;

constexpr size_t folder_count = 100;
constexpr size_t files_per_commit = 5;
constexpr size_t merge_every = 20;
constexpr long first_commit_time = 1600000000;
constexpr long time_between_commits = 600;

// The growing site: two languages of 150 sections each; a fifth of the
// pages come with the first commit, the rest one every other commit or so,
// and commits about seven hours apart, so the history spans eight years.
constexpr size_t site_sections = 150;
constexpr size_t site_hot_pages = 20;
constexpr size_t site_recent_pages = 200;
constexpr long site_time_between_commits = 25'000;

std::string path_of_file(size_t file)
{
    char path[48];
    // File 1,234 becomes section-34/page-001234.html.
    std::snprintf(path, sizeof path, "section-%02zu/page-%06zu.html", file % folder_count, file);
    return path;
}

std::string path_of_site_page(size_t page)
{
    char path[64];
    // Page 305 is odd, and 305 / 2 = 152 leaves 2 after division by 150, so it becomes
    // ja/section-002/page-000305.html.
    std::snprintf(path, sizeof path, "%s/section-%03zu/page-%06zu.html", page % 2 ? "ja" : "en",
                  page / 2 % site_sections, page);
    return path;
}

// A fixed sequence, so every run measures the same history.
class Picks {
public:
    size_t next(size_t below)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // Takes the upper bits, as the lowest bits of such a generator repeat after short cycles.
        // The bound has to be above zero.
        return static_cast<size_t>(state_ >> 33) % below;
    }

private:
    unsigned long long state_ = 42;
};

// Writes the fast-import format, which fixes the order of calls within a commit: begin_commit,
// from, merge, the changes, end_commit. A commit without from starts a history.
class ImportStream {
public:
    explicit ImportStream(const fs::path& path) : out_(path, std::ios::binary) {}

    void begin_commit(const char* branch, size_t mark, long time)
    {
        // The 6 is the length in bytes of the message, change, and has to follow it.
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

// The paths a commit changes, given its number; the first commit is not
// asked.
using ChangesOf = std::function<std::vector<std::string>(size_t made)>;

// Gives the number of commits made.
size_t write_history(const fs::path& stream_path, const std::vector<std::string>& first_paths, size_t commits,
                     long time_between, const ChangesOf& changes_of)
{
    ImportStream stream(stream_path);
    size_t mark = 1;
    long time = first_commit_time;
    stream.begin_commit("main", mark, time);
    for (const std::string& path : first_paths)
        stream.change(path, 0);
    stream.end_commit();
    size_t main_mark = mark;
    for (size_t made = 1; made < commits; ++made) {
        time += time_between;
        const std::vector<std::string> changed = changes_of(made);
        // A merge uses up two commits, one on side and one on main, so it is made only if both
        // fit. With made at 20, side gets mark 21 and the merge mark 22, and the loop goes on at
        // 22.
        const bool merge = made % merge_every == 0 && made + 1 < commits;
        if (merge) {
            stream.begin_commit("side", ++mark, time);
            stream.from(main_mark);
            for (const std::string& path : changed)
                stream.change(path, made);
            stream.end_commit();
            ++made;
            time += time_between;
        }
        stream.begin_commit("main", ++mark, time);
        stream.from(main_mark);
        if (merge)
            stream.merge(mark - 1);
        for (const std::string& path : changed)
            stream.change(path, made);
        stream.end_commit();
        main_mark = mark;
    }
    // Marks start at one and rise by one per commit, so the last is the count.
    return mark;
}

std::vector<std::string> uniform_history(const fs::path& stream_path, size_t files, size_t commits, size_t& made)
{
    std::vector<std::string> paths;
    for (size_t file = 0; file < files; ++file)
        paths.push_back(path_of_file(file));
    Picks picks;
    made = write_history(stream_path, paths, commits, time_between_commits, [&](size_t) {
        std::vector<std::string> changed;
        for (size_t i = 0; i < files_per_commit; ++i)
            changed.push_back(path_of_file(picks.next(files)));
        return changed;
    });
    return paths;
}

// Each commit after the first adds a page while pages remain to come, and
// edits one or two: mostly among the newest pages, now and then an index
// page (the first pages), rarely any page at all.
std::vector<std::string> growing_site_history(const fs::path& stream_path, size_t pages, size_t commits,
                                              size_t& made)
{
    const size_t first_pages = pages / 5;
    std::vector<std::string> paths;
    for (size_t page = 0; page < first_pages; ++page)
        paths.push_back(path_of_site_page(page));
    Picks picks;
    size_t added = first_pages;
    // Adds to the vector that write_history was given as the first paths; that works because
    // write_history has finished reading it before the first call.
    made = write_history(stream_path, paths, commits, site_time_between_commits, [&](size_t number) {
        std::vector<std::string> changed;
        // Spreads the new pages over about nine tenths of the commits. With 5,000 pages and 10,000
        // commits, 1,000 pages come first, and new page k, counted from zero, is due once number
        // reaches 2.25 times k: k = 1 is due at number 3.
        if (added < pages && number * (pages - first_pages) >= (added - first_pages) * commits * 9 / 10) {
            paths.push_back(path_of_site_page(added));
            changed.push_back(paths.back());
            ++added;
        }
        for (size_t edits = 1 + picks.next(2); edits > 0; --edits) {
            // Seven picks in ten fall on the newest pages, two on the first 20 and one on any.
            // With 1,000 pages added, the newest are 800 to 999; the smaller of the two limits
            // keeps the index from dropping below zero.
            const size_t pick = picks.next(10);
            const size_t recent = std::min(added, site_recent_pages);
            const size_t page = pick < 7 ? added - 1 - picks.next(recent)
                                : pick < 9 ? picks.next(site_hot_pages)
                                           : picks.next(added);
            changed.push_back(path_of_site_page(page));
        }
        return changed;
    });
    return paths;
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

GeneratedRepository::GeneratedRepository(HistoryShape shape, size_t files, size_t commits)
{
    char folder[] = "/tmp/quillmere-bench-git-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    root_ = folder;
    const fs::path repository = root_ / "site";
    folder_path_ = repository.string();
    sitemap_path_ = (root_ / "sitemap.xml").string();
    const fs::path stream = root_ / "history.stream";
    paths_ = shape == HistoryShape::uniform ? uniform_history(stream, files, commits, commits_)
                                            : growing_site_history(stream, files, commits, commits_);
    run_git("git -c init.defaultBranch=main init -q " + folder_path_);
    run_git("git -C " + folder_path_ + " fast-import --quiet < " + (root_ / "history.stream").string());
    // Packed as a clone would bring it, then checked out.
    run_git("git -C " + folder_path_ + " repack -a -d -q");
    // The import writes objects and branches but no files, so the pages appear in the folder only
    // with this.
    run_git("git -C " + folder_path_ + " reset -q --hard main");
    fs::remove(root_ / "history.stream");
    write_sitemap(sitemap_path_, paths_);
}

size_t GeneratedRepository::pack_size() const
{
    size_t size = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder_path_) / ".git/objects/pack")) {
        if (entry.path().extension() == ".pack")
            size += entry.file_size();
    }
    return size;
}

GeneratedRepository::~GeneratedRepository()
{
    // The overload with an error code reports a failed removal instead of throwing, which in a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

}  // namespace quillmere::bench
