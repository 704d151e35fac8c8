// What the fault tests share: scratch folders for a site and its sitemap,
// small sitemaps, and on POSIX systems a way to run a piece of a test in a
// forked child under resource limits or another user.
#pragma once

#include "support/scratch_folder.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::testing {

// A site folder and a separate folder for the sitemap, in a scratch folder.
// Pages get one fixed modification time, later than any lastmod the tests write.
class ScratchSite {
public:
    ScratchSite();

    ScratchFolder scratch;
    std::filesystem::path root = scratch.path();
    std::filesystem::path site;
    std::filesystem::path maps;

    void add_page(const std::string& name) const;
    // Writes a file that any user may read, whatever the umask.
    void put(const std::filesystem::path& path, const std::string& bytes) const;
};

// A urlset in the sitemap namespace holding `entries` verbatim, indented.
std::string sitemap_of(std::string_view entries);

// The entry for `loc` without a lastmod, as sitemap_of expects it.
std::string entry(std::string_view loc);

#ifndef _WIN32
struct ChildResult {
    bool exited_normally = false;  // _exit was reached, no signal or abort
    std::string output;            // what the body returned
};

// Forks; the child applies `prepare` (limits, another user), runs `body` and
// sends back its result. An exception in the child is sent back as its text.
ChildResult run_in_child(const std::function<void()>& prepare, const std::function<std::string()>& body);

// A `prepare` for run_in_child. Modes do not bind root, so as root it becomes
// user and group 65534 with no other groups; any other user stays as it is.
void leave_root();

// A `prepare` for run_in_child: files may grow to 4 KiB only, and a write
// beyond that fails with EFBIG instead of killing the child.
void limit_file_size();

// A `prepare` for run_in_child: the child's address space bounded to what
// it holds now and `more` bytes. AddressSanitizer reserves far more than
// any such bound would allow, so under it there is none, and only the
// body's answer is checked.
void limit_address_space(std::size_t more);

// What the child sends back when it holds root but may not change user.
inline constexpr std::string_view could_not_leave_root = "exception in the child: cannot leave root";
#endif

// Events joined so that they survive the trip from a child, and split again.
std::string joined_events(const std::vector<std::string>& events);
std::vector<std::string> split_events(const std::string& joined);

}  // namespace quillmere::testing
