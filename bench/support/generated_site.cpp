/*
 * Builds a throwaway site on disk: the constructor makes a temporary folder with a hundred
 * subfolders, then one loop writes each entry's page and its sitemap record side by side, and the
 * destructor deletes the whole tree. Names, URLs, dates and page text are computed from the entry
 * number without randomness, so the same number of entries gives the same site under a different
 * root. A failed write throws from the constructor.
 */
#include "generated_site.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace quillmere::bench {

namespace {

namespace fs = std::filesystem;

constexpr size_t folder_count = 100;
constexpr std::string_view site_url = "https://www.example.com/";
// 2024-05-06T10:20:30Z; every entry's lastmod lies some hours after it.
constexpr time_t base_time = 1714990830;
const char* const folder_kinds[] = {"blog", "news", "products", "docs", "日記"};
const char* const change_frequencies[] = {"daily", "weekly", "monthly", "yearly"};
const char* const priorities[] = {"1.0", "0.8", "0.5", "0.3"};

// ASCII passes through unchanged and each byte from 0x80 up becomes three characters, so 日 (E6 97
// A5) gives %E6%97%A5. The loop variable is unsigned because a negative char would pass the ASCII
// test.
std::string percent_encoded(std::string_view text)
{
    std::string encoded;
    for (unsigned char c : text) {
        if (c < 0x80) {
            encoded += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

// The number keeps names distinct while the kinds repeat every five folders: 4 gives 日記-4 and 5
// gives blog-5.
std::string folder_name(size_t folder)
{
    return std::string(folder_kinds[folder % std::size(folder_kinds)]) + "-" + std::to_string(folder);
}

std::string file_name(size_t entry)
{
    char name[32];
    std::snprintf(name, sizeof name, "page-%06zu.html", entry);
    return name;
}

// The lastmod forms a site generator writes: with an offset, in UTC, and the
// date alone.
std::string lastmod_text(size_t entry, time_t at)
{
    // The clock is shifted before formatting so that the +09:00 text still names the same instant:
    // entry 0, at 10:20:30Z, is written as 19:20:30+09:00.
    const int offset_hours = entry % 3 == 0 ? 9 : 0;
    const time_t local = at + offset_hours * 3600;
    struct tm fields {};
    gmtime_r(&local, &fields);
    char text[40];
    // Tested before the offset, and the date is that of the shifted clock: entry 57, at
    // 2024-05-08T19:20:30Z, is written as 2024-05-09.
    if (entry % 10 == 7)
        std::strftime(text, sizeof text, "%Y-%m-%d", &fields);
    else if (offset_hours)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+09:00", &fields);
    else
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return text;
}

// Some pages carry a query, as shops and tag pages do, written with the
// ampersand escaped.
std::string loc_of(size_t entry, const std::string& folder, const std::string& file)
{
    std::string loc = std::string(site_url) + percent_encoded(folder) + "/" + file;
    if (entry % 8 == 3)
        loc += "?lang=ja&amp;ref=sitemap";
    return loc;
}

void write_small_file(const std::string& path, size_t entry, time_t modified)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0)
        throw std::runtime_error("cannot create " + path);
    const std::string body = "<!doctype html><title>page " + std::to_string(entry) + "</title><p>本文</p>\n";
    const bool written = ::write(file, body.data(), body.size()) == static_cast<ssize_t>(body.size());
    const struct timespec times[2] = {{modified, 0}, {modified, 0}};
    // Stamped after the write, which would otherwise set the modification time to now. Both
    // results are checked once the descriptor is closed, so a failure does not leave it open.
    const bool stamped = ::futimens(file, times) == 0;
    ::close(file);
    if (!written || !stamped)
        throw std::runtime_error("cannot write " + path);
}

fs::path new_temporary_folder()
{
    std::string pattern = (fs::temp_directory_path() / "quillmere-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, which is why the pattern is a writable string; afterwards
    // it holds the created folder's name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

}  // namespace

GeneratedSite::GeneratedSite(size_t entries)
    : entries_(entries), root_(new_temporary_folder()), sitemap_path_((root_ / "sitemap.xml").string()),
      folder_path_((root_ / "site").string())
{
    for (size_t folder = 0; folder < folder_count; ++folder)
        fs::create_directories(fs::path(folder_path_) / folder_name(folder));

    std::ofstream sitemap(sitemap_path_, std::ios::binary);
    sitemap << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    files_.reserve(entries);
    for (size_t entry = 0; entry < entries; ++entry) {
        // Entries go round the folders in turn, so entry 205 lands in folder 5, blog-5.
        const std::string folder = folder_name(entry % folder_count);
        const std::string file = file_name(entry);
        // One hour apart, starting over after 5000 entries: entry 5001 has the same lastmod as
        // entry 1.
        const time_t lastmod = base_time + static_cast<time_t>(entry % 5000) * 3600;
        // Every other file was changed a day after its entry, the rest a day before.
        const time_t modified = entry % 2 == 0 ? lastmod + 86400 : lastmod - 86400;
        // The path on disk keeps the folder name's raw UTF-8, while loc_of percent-encodes it for
        // the URL.
        files_.push_back(folder_path_ + "/" + folder + "/" + file);
        write_small_file(files_.back(), entry, modified);
        sitemap << "  <url>\n"
                << "    <loc>" << loc_of(entry, folder, file) << "</loc>\n"
                << "    <lastmod>" << lastmod_text(entry, lastmod) << "</lastmod>\n"
                << "    <changefreq>" << change_frequencies[entry % std::size(change_frequencies)]
                << "</changefreq>\n"
                << "    <priority>" << priorities[entry % std::size(priorities)] << "</priority>\n"
                << "  </url>\n";
    }
    sitemap << "</urlset>\n";
    // Flushing here brings buffered write errors to light while they can still be thrown.
    if (!sitemap.flush())
        throw std::runtime_error("cannot write " + sitemap_path_);
}

GeneratedSite::~GeneratedSite()
{
    // With an error_code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

size_t GeneratedSite::sitemap_size() const { return static_cast<size_t>(fs::file_size(sitemap_path_)); }

}  // namespace quillmere::bench
