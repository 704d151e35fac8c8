// quillmere-cli: one update run from a script or a deploy pipeline, or with
// --check the same run without writing. It drives the same core run as the
// window's update button; log lines go to standard output as they happen,
// notices to standard error.
#include "console.h"
#include "platform/local_time.h"
#include "run/reporter.h"
#include "run/update_run.h"

#include "quillmere_version.h"

#ifdef _WIN32
#include "platform/wide_text.h"
#endif

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillmere;

constexpr std::string_view usage =
    "Usage: quillmere-cli [--check] [--] SITEMAP FOLDER\n"
    "  or:  quillmere-cli --help | --version\n"
    "\n"
    "Brings the lastmod of every entry in SITEMAP up to the modification time\n"
    "of its file below FOLDER and, if anything changed, saves the result as\n"
    "sitemap-YYYYMMDD-HHMMSS.xml beside SITEMAP. SITEMAP itself is only read.\n"
    "Log lines go to standard output, the closing notice to standard error.\n"
    "\n"
    "Options:\n"
    "  --check    make the same run and log the same lines, but write nothing;\n"
    "             end with a line that says how many entries would be updated\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         end the options, so that a path may begin with \"-\"\n"
    "\n"
    "Exit status:\n"
    "  0  saved, or nothing needed updating\n"
    "  1  the sitemap could not be read, or the copy could not be saved\n"
    "  2  usage error (including an empty path)\n"
    "  3  with --check: at least one entry would be updated\n";

using cli::write;

std::string time_stamp(std::chrono::local_seconds now)
{
    std::chrono::hh_mm_ss time{now - std::chrono::floor<std::chrono::days>(now)};
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d] ", int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return stamp;
}

class ConsoleReporter : public Reporter {
public:
    void log(std::string_view message) override
    {
        write(stdout, time_stamp(local_now()) + std::string(message) + "\n");
    }
    void notice(NoticeKind, std::string_view title, std::string_view text) override
    {
        write(stderr, std::string(title) + ": " + std::string(text) + "\n");
    }
};

int exit_status(RunOutcome outcome)
{
    switch (outcome) {
    case RunOutcome::saved:
    case RunOutcome::nothing_to_update:
        return 0;
    case RunOutcome::read_failed:
    case RunOutcome::save_failed:
        return 1;
    case RunOutcome::would_update:
        return 3;
    case RunOutcome::stopped_by_guard:
        break;
    }
    return 2;
}

// A check ends with a line of its own: the run's save lines, which carry the
// counts otherwise, do not come when nothing is written.
int check(const std::string& sitemap_path, const std::string& folder_path, Reporter& reporter)
{
    const CheckResult result = check_sitemap(sitemap_path, folder_path, reporter);
    if (result.outcome == RunOutcome::would_update || result.outcome == RunOutcome::nothing_to_update) {
        const RunCounts& counts = result.counts;
        reporter.log("🔎 確認のみ（書き込みなし）: 更新が必要: " + std::to_string(counts.updated) +
                     " 件 / チェック: " + std::to_string(counts.checked) + " 件 / 未検出: " +
                     std::to_string(counts.missing) + " 件 / 日付不正: " +
                     std::to_string(counts.invalid_date) + " 件");
    }
    return exit_status(result.outcome);
}

int usage_error(std::string_view problem)
{
    write(stderr, "quillmere-cli: " + std::string(problem) + "\n" + std::string(usage));
    return 2;
}

int run(const std::vector<std::string>& args)
{
    std::vector<std::string> operands;
    bool options_ended = false;
    bool check_only = false;
    for (std::string_view arg : args) {
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            operands.emplace_back(arg);
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "--check") {
            check_only = true;
        } else if (arg == "--help") {
            write(stdout, usage);
            return 0;
        } else if (arg == "--version") {
            write(stdout, "quillmere-cli " QUILLMERE_VERSION "\n");
            return 0;
        } else {
            return usage_error("unknown option " + std::string(arg));
        }
    }
    if (operands.size() != 2)
        return usage_error("expected SITEMAP and FOLDER");

    ConsoleReporter reporter;
    if (check_only)
        return check(operands[0], operands[1], reporter);
    return exit_status(update_sitemap(operands[0], operands[1], reporter));
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over in UTF-16; a narrow argv would hold them
// in the ANSI code page, which need not have the characters of a path.
int wmain(int argc, wchar_t** argv)
{
    cli::prepare_console();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg;
        if (to_utf8(argv[i], arg))
            return usage_error("argument " + std::to_string(i) + " is not well-formed UTF-16");
        args.push_back(std::move(arg));
    }
    return run(args);
}
#else
int main(int argc, char** argv)
{
    cli::prepare_console();
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
