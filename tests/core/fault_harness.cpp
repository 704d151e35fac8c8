/*
 * Builds scratch sites with their pages and sitemaps, and runs pieces of tests in a forked child.
 * Limits and a change of user hold for a whole process, so run_in_child applies them after the
 * fork and the test's own process keeps its rights. Parent and child then share only a pipe, which
 * carries one string; joined_events and split_events pack a list of events into that string and
 * unpack it.
 */
#include "fault_harness.h"

#include "support/file_bytes.h"
#include "support/file_times.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <atomic>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quillmere::testing {

namespace {

constexpr fs::perms open_folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;

// 2025-11-05T07:08:09Z.
constexpr std::int64_t page_time = 1762326489;

void make_folder(const fs::path& folder)
{
    fs::create_directory(folder);
    // create_directory is subject to the umask, so the mode is set explicitly; a child that has
    // left root can then still enter and list the folder.
    fs::permissions(folder, open_folder);
}

}  // namespace

// Members are initialised in the order they are declared, so scratch and root are ready before
// site and maps are derived from root.
ScratchSite::ScratchSite() : site(root / "site"), maps(root / "maps")
{
    make_folder(site);
    make_folder(maps);
}

void ScratchSite::add_page(const std::string& name) const
{
    const fs::path page = site / name;
    put(page, "<p>page</p>");
    // The time is set last, because writing the page would move it again.
    set_file_time(page, page_time);
}

void ScratchSite::put(const fs::path& path, const std::string& bytes) const
{
    write_file(path, bytes);
    if (read_file(path) != bytes)
        throw std::runtime_error("cannot write " + path.string());
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
}

std::string sitemap_of(std::string_view entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n" +
           std::string(entries) + "</urlset>\n";
}

std::string entry(std::string_view loc)
{
    return "  <url>\n    <loc>" + std::string(loc) + "</loc>\n  </url>\n";
}

#ifndef _WIN32
ChildResult run_in_child(const std::function<void()>& prepare, const std::function<std::string()>& body)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("no fork");
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::string output;
        try {
            prepare();
            output = body();
        } catch (const std::exception& failure) {
            output = std::string("exception in the child: ") + failure.what();
        }
        // A write to a pipe may take only part of the bytes, so the loop goes on from what was
        // sent. Both ways out use _exit, which skips the exit handlers and stream buffers copied
        // from the parent.
        for (size_t sent = 0; sent < output.size();) {
            const ssize_t n = ::write(pipe_ends[1], output.data() + sent, output.size() - sent);
            if (n <= 0)
                ::_exit(3);
            sent += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    ChildResult result;
    char buffer[65536];
    // Reading comes before waitpid: a child with more output than the pipe holds would block in
    // write and never exit. The loop ends only because the parent has closed its own write end.
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<size_t>(n));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.exited_normally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// The user changes last, since a process that is no longer root may not change its groups.
void leave_root()
{
    if (::geteuid() != 0)
        return;
    // The supplementary groups go first: root's group 0 would otherwise
    // still open folders that are writable by their group.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        throw std::runtime_error("cannot leave root");
}
#endif

std::string joined_events(const std::vector<std::string>& events)
{
    std::string joined;
    // The NUL follows every event, the last one too, so empty events survive: "a" and "" become
    // "a\0\0" and split into two again.
    for (const std::string& event : events)
        joined += event + '\0';
    return joined;
}

std::vector<std::string> split_events(const std::string& joined)
{
    std::vector<std::string> events;
    for (size_t start = 0; start < joined.size();) {
        const size_t end = joined.find('\0', start);
        // Text without a closing NUL, such as an exception's message from run_in_child, becomes
        // one event.
        if (end == std::string::npos) {
            events.push_back(joined.substr(start));
            break;
        }
        events.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return events;
}

#ifndef _WIN32
void limit_address_space(std::size_t more)
{
#if defined(__SANITIZE_ADDRESS__)
    return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return;
#endif
#endif
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    // The first number in statm is the process's total size in pages, hence the multiplication by
    // the page size.
    const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + more;
    const rlimit bounded{limit, limit};
    if (::setrlimit(RLIMIT_AS, &bounded) != 0)
        throw std::runtime_error("cannot limit the address space");
}

void limit_file_size()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small_files{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &small_files) != 0)
        throw std::runtime_error("cannot limit the file size");
}
#endif

}  // namespace quillmere::testing
