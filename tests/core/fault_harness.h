// What the fault tests share: a reporter that records every event of a run,
// scratch folders for a site and its sitemap, and a way to run a piece of a
// test in a forked child under resource limits or another user.
#pragma once

#include "file_bytes.h"
#include "run/reporter.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::testing {

// Each log line as "log: {message}", each notice as "{kind}: {title} | {text}".
class RecordingReporter : public Reporter {
public:
    std::vector<std::string> events;
    // Called with each message after it has been recorded.
    std::function<void(std::string_view message)> on_log;

    void log(std::string_view message) override;
    void notice(NoticeKind kind, std::string_view title, std::string_view text) override;
};

// A site folder and a separate folder for the sitemap, below a fresh folder
// that is removed afterwards. Pages get one fixed modification time, later
// than any lastmod the tests write.
class ScratchSite {
public:
    ScratchSite();
    ~ScratchSite();
    ScratchSite(const ScratchSite&) = delete;
    ScratchSite& operator=(const ScratchSite&) = delete;

    std::filesystem::path root;
    std::filesystem::path site;
    std::filesystem::path maps;

    void add_page(const std::string& name) const;
    // Writes a file that any user may read, whatever the umask.
    void put(const std::filesystem::path& path, const std::string& bytes) const;
};

// The names in a folder, sorted; a temporary file left behind shows here.
std::vector<std::string> names_in(const std::filesystem::path& folder);

// A urlset in the sitemap namespace holding `entries` verbatim, indented.
std::string sitemap_of(std::string_view entries);

// The entry for `loc` without a lastmod, as sitemap_of expects it.
std::string entry(std::string_view loc);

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

// What the child sends back when it holds root but may not change user.
inline constexpr std::string_view could_not_leave_root = "exception in the child: cannot leave root";

// Events joined so that they survive the trip from a child, and split again.
std::string joined_events(const std::vector<std::string>& events);
std::vector<std::string> split_events(const std::string& joined);

}  // namespace quillmere::testing
