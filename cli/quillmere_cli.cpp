// quillmere-cli: one update run from a script or a deploy pipeline, or with
// --check the same run without writing. It drives the same core run as the
// window's update button; log lines go to standard output as they happen
// (to standard error when the document goes there), notices to standard error.
#include "console.h"
#include "failure.h"
#include "history/git_history.h"
#include "lastmod/file_times.h"
#include "lastmod/reset_times.h"
#include "platform/folder.h"
#include "platform/local_time.h"
#include "platform/system_reason.h"
#include "run/reporter.h"
#include "run/update_run.h"
#include "translation.h"

#include "quillmere_version.h"

#ifdef _WIN32
#include "platform/wide_text.h"
#endif

#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillmere;

// Marked here and translated only when printed: run sends it to standard output for --help, and
// usage_error sends it to standard error after the problem. The figures in it (5 files, 90 %, 10
// seconds, 256 MiB, the exit statuses) are written out by hand, so a change to reset_times_window
// or to exit_status has to be repeated here.
constexpr std::string_view usage = cli::translatable(
    // xgettext:no-c-format (its "%ct" and "90 %" are text, not placeholders)
    "Usage: quillmere-cli [--check | --output PATH] [--times files|git] [--] SITEMAP FOLDER\n"
    "  or:  quillmere-cli --help | --version\n"
    "\n"
    "Brings the lastmod of every entry in SITEMAP up to the modification time\n"
    "of its file below FOLDER and, if anything changed, saves the result as\n"
    "sitemap-YYYYMMDD-HHMMSS.xml beside SITEMAP; with --output PATH always\n"
    "holds the whole current sitemap afterwards.\n"
    "Without --output SITEMAP itself is only read.\n"
    "Log lines go to standard output, the closing notice to standard error.\n"
    "\n"
    "Options:\n"
    "  --check        make the same run and log the same lines, but write nothing;\n"
    "                 end with a line that says how many entries would be updated\n"
    "  --output PATH  save the current document as PATH instead of a dated copy;\n"
    "                 PATH may be SITEMAP itself. \"-\" is standard output, and\n"
    "                 the log lines then go to standard error\n"
    "  --times files  take each file's time from the file system (the default)\n"
    "  --times git    take each file's time from the git history FOLDER lies in:\n"
    "                 the committer time of the commit that\n"
    "                 \"git log -1 --format=%ct -- FILE\" names from HEAD, for a\n"
    "                 file tracked and unchanged in the working tree and the\n"
    "                 index; any other file keeps its file-system time. Refused\n"
    "                 (exit status 1, nothing read) outside a git work tree, in a\n"
    "                 shallow clone, before the first commit, or when the\n"
    "                 repository cannot be read\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "  --             end the options, so that a path may begin with \"-\"\n"
    "\n"
    "With --times files a warning goes to standard error when the file times\n"
    "look reset, as after a fresh checkout or a copy that did not keep them: at\n"
    "least 5 files found, and at least 90 % of them modified within 10 seconds\n"
    "of one another. It suggests --times git where FOLDER is in a git work tree.\n"
    "The warning leaves the exit status as it is.\n"
    "\n"
    "With --output PATH ends holding the whole current sitemap: where an entry\n"
    "changed, byte for byte what the dated copy would hold; where none did, the\n"
    "sitemap's own bytes (PATH = SITEMAP itself is then left untouched). A file\n"
    "at PATH is replaced in one step by the complete new one and keeps its\n"
    "permissions; one that may not be written, or a device or a FIFO at PATH,\n"
    "is left as it is, and the save fails (exit status 1). The log's save line\n"
    "and the notice name PATH. PATH must not be empty or a folder. A PATH\n"
    "ending in .gz is written gzip-compressed.\n"
    "\n"
    "SITEMAP may be gzip-compressed (sitemap.xml.gz), and it is then replaced\n"
    "compressed; it may be at most 256 MiB, compressed or not.\n"
    "\n"
    "A sitemap index (a sitemapindex of sitemap entries) is run through the\n"
    "sitemaps it lists: each loc is found below FOLDER as a page is, and each\n"
    "listed sitemap is run in turn. It can be checked (--check) or updated in\n"
    "place (--output SITEMAP): each changed sitemap is replaced where it is,\n"
    "the index's lastmod of each brought up to the newest lastmod of its\n"
    "entries, and the index saved last. Any other output is refused (exit\n"
    "status 2), as is (exit status 1) an index that lists another index or one\n"
    "sitemap twice. A document with no url or sitemap entries at all draws a\n"
    "warning on standard error.\n"
    "\n"
    "Deploy examples:\n"
    "  quillmere-cli --times git --output public/sitemap.xml src/sitemap.xml public\n"
    "  quillmere-cli --times git --output public/sitemap.xml.gz src/sitemap.xml public\n"
    "  quillmere-cli --times git --output public/sitemap.xml public/sitemap.xml public\n"
    "                 (public/sitemap.xml may be a sitemap index)\n"
    "\n"
    "Exit status:\n"
    "  0  saved, or nothing needed updating\n"
    "  1  the sitemap could not be read, or the copy (or PATH) could not be saved;\n"
    "     with --times git: FOLDER's git history cannot give file times\n"
    "  2  usage error (including an empty path, and --output with --check), or a\n"
    "     sitemap index with an output other than itself\n"
    "  3  with --check: at least one entry would be updated (of a sitemap index:\n"
    "     of a listed sitemap, or the index's own)\n");

using cli::translated;
using cli::write;

// Gives the prefix of a log line, the time of day with a trailing space: 9:05:03 on any date
// becomes "[09:05:03] ".
std::string time_stamp(std::chrono::local_seconds now)
{
    // Taking off the start of the day leaves the time since local midnight, so the hours stay
    // within 0 to 23 however large the count since the epoch is.
    std::chrono::hh_mm_ss time{now - std::chrono::floor<std::chrono::days>(now)};
    // The stamp takes 11 characters and the closing null, 12 of the 16 bytes.
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d] ", int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return stamp;
}

// Carries the run's messages to the standard streams. The log stream is borrowed and never closed
// here; run_update chooses it, while notices go to standard error whatever was chosen.
class ConsoleReporter : public Reporter {
public:
    explicit ConsoleReporter(std::FILE* log_stream) : log_stream_(log_stream) {}

    void log(std::string_view message) override
    {
        // The whole line goes out in one write, which also flushes, so a pipeline sees each line
        // as it happens. The returned error is dropped: a log that cannot be written does not stop
        // the run.
        write(log_stream_, time_stamp(local_now()) + std::string(message) + "\n");
    }
    // The kind is ignored, so a notice of any kind has the same "title: text" form.
    void notice(NoticeKind, std::string_view title, std::string_view text) override
    {
        write(stderr, std::string(title) + ": " + std::string(text) + "\n");
    }

private:
    std::FILE* log_stream_;
};

// Maps the run's outcome to the exit status that the usage text promises. The switch has no
// default, so a compiler can point out an outcome added later; until it gets a case, it would end
// as 2 like the refusals.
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
    case RunOutcome::index_output_refused:
        break;
    }
    return 2;
}

// A check ends with a line of its own: the run's save lines, which carry the
// counts otherwise, do not come when nothing is written.
void log_check_summary(const RunResult& result, Reporter& reporter)
{
    // Only these two outcomes mean that the check went through to the end, so only then do the
    // counts describe the whole sitemap.
    if (result.outcome != RunOutcome::would_update && result.outcome != RunOutcome::nothing_to_update)
        return;
    const RunCounts& counts = result.counts;
    reporter.log("🔎 確認のみ（書き込みなし）: 更新が必要: " + std::to_string(counts.updated) +
                 " 件 / チェック: " + std::to_string(counts.checked) + " 件 / 未検出: " +
                 std::to_string(counts.missing) + " 件 / 日付不正: " + std::to_string(counts.invalid_date) +
                 " 件");
}

enum class TimeSource { files, git };

// The --output that sends the document to standard output.
constexpr std::string_view standard_output = "-";

// What the command line asked for, filled by run in a single pass. output_given is kept apart from
// output because "--output=" leaves the path empty too, and check_output must refuse that while
// accepting a missing option. The operands are SITEMAP and then FOLDER; run makes sure there are
// exactly two before anything indexes them.
struct Options {
    bool check_only = false;
    TimeSource times = TimeSource::files;
    bool output_given = false;
    std::string output;
    std::vector<std::string> operands;
};

// Serves as the run's output_stream hook, which has no return value to report through, so a failed
// write leaves as an exception. Unlike a lost log line, a truncated document must not pass for a
// saved one.
void write_document_out(std::string_view document)
{
    if (const std::error_code error = write(stdout, document))
        throw Failure(system_reason(error, "standard output"));
}

// Returns the exit status as well as printing the reason, so that a caller can end with "return
// refusal(...)".
int refusal(std::string_view reason)
{
    write(stderr, "quillmere-cli: " + std::string(reason) + "\n");
    return 1;
}

// One line on standard error, after the run, so that the log stays as it is.
void warn_if_times_look_reset(const FileSystemTimes& times, const std::string& folder_path)
{
    // The judgement rests on what given() holds after the run, so this must get the same object
    // that run_with used, and only once the run is over.
    const TimeCluster cluster = largest_time_cluster(times.given());
    if (!times_look_reset(cluster))
        return;
    // The placeholders are filled in order: with 48 of 50 files in the largest cluster and a
    // window of 10 seconds it reads "48 of 50 files found were modified within 10 seconds". The
    // window comes from the constant, so this text follows a change to it.
    std::string warning = "quillmere-cli: " +
                          translated("warning: %s of %s files found were modified within %s seconds of one another, "
                                     "so their times look reset (a fresh checkout, an unpacked archive or a copy "
                                     "that did not keep them) rather than the times of their last edits",
                                     {std::to_string(cluster.largest), std::to_string(cluster.files),
                                      std::to_string(reset_times_window.count())});
    // The hint is added only where it can help, since --times git is refused outside a work tree.
    if (inside_git_work_tree(folder_path))
        warning += translated("; %s is in a git work tree: --times git takes each file's time from its last commit",
                              {folder_path});
    write(stderr, warning + "\n");
}

// One line on standard error after the run, as the reset-times warning: a
// check that found nothing to check must not pass unnoticed.
void warn_if_no_entries(const RunResult& result, const std::string& sitemap_path)
{
    if (result.kind != DocumentKind::no_entries)
        return;
    // This only warns: the exit status still comes from the run's outcome.
    write(stderr, "quillmere-cli: " +
                      translated("warning: %s holds no url or sitemap entries in the sitemap namespace "
                                 "(http://www.sitemaps.org/schemas/sitemap/0.9), so nothing was checked",
                                 {sitemap_path}) +
                      "\n");
}

// Explains the refusal and returns the status for it. The path is passed twice because the text
// names the index and then repeats it in the suggested --output.
int refuse_index_output(const std::string& sitemap_path)
{
    write(stderr, "quillmere-cli: " +
                      translated("%s is a sitemap index, and a copy of it elsewhere would still name the old "
                                 "sitemaps: check it with --check, or update it and the sitemaps it lists in place "
                                 "with --output %s",
                                 {sitemap_path, sitemap_path}) +
                      "\n");
    return 2;
}

// Makes the run for either time source and turns its result, or the exceptions caught below, into
// an exit status. The times and the reporter are borrowed and must outlive the call; options must
// hold both operands.
int run_with(const Options& options, FileTimes& times, Reporter& reporter)
{
    RunHooks hooks;
    hooks.file_times = &times;
    // Empty when no --output was given. For standard output the path stays "-" and output_stream
    // is set besides it.
    hooks.output_path = options.output;
    if (options.output == standard_output)
        hooks.output_stream = write_document_out;
    const std::string& sitemap_path = options.operands[0];
    const std::string& folder_path = options.operands[1];
    try {
        const RunResult result = run_sitemap_file(sitemap_path, folder_path, reporter, hooks,
                                                  options.check_only ? RunMode::check : RunMode::update);
        // Leaves before the summary and the warning below, because a refused index has its own
        // message.
        if (result.outcome == RunOutcome::index_output_refused)
            return refuse_index_output(sitemap_path);
        if (options.check_only)
            log_check_summary(result, reporter);
        warn_if_no_entries(result, sitemap_path);
        return exit_status(result.outcome);
    } catch (const HistoryFailure& failure) {
        // The try in run_update covers only the opening of the history; a failure that comes up
        // while the run asks for times lands here.
        return refusal(failure.reason());
    } catch (const std::bad_alloc&) {
        // Nothing the run reads sizes its memory on trust, so this is a
        // machine short of memory: still a refusal, never an abort.
        return refusal(translated("not enough memory to finish the run"));
    }
}

// An empty path goes to the run as it is, whose guard refuses it.
int run_update(const Options& options)
{
    // With the document on standard output, log lines there would end up in the middle of the XML.
    ConsoleReporter reporter(options.output == standard_output ? stderr : stdout);
    const std::string& folder_path = options.operands[1];
    // With an empty operand even --times git takes the branch below, so the run's guard answers
    // rather than a complaint about the git history.
    if (options.times == TimeSource::git && !options.operands[0].empty() && !folder_path.empty()) {
        // Declared outside the try so that the times live on through run_with.
        std::unique_ptr<FileTimes> times;
        try {
            times = git_file_times(folder_path);
        } catch (const HistoryFailure& failure) {
            return refusal(translated("--times git: %s", {failure.reason()}));
        }
        return run_with(options, *times, reporter);
    }
    FileSystemTimes times;
    // The status is fixed before the warning is considered, so the warning cannot change it.
    const int status = run_with(options, times, reporter);
    warn_if_times_look_reset(times, folder_path);
    return status;
}

// Prints the problem first and the full usage after it. The usage text ends with its own newline,
// so none is added.
int usage_error(std::string_view problem)
{
    write(stderr, "quillmere-cli: " + std::string(problem) + "\n" + translated(usage));
    return 2;
}

// Refusals that need the whole command line, made before anything is read.
int check_output(const Options& options)
{
    // Zero means that the run may go on; any other value is the exit status, already explained to
    // the user by usage_error.
    if (!options.output_given)
        return 0;
    if (options.check_only)
        return usage_error(translated("--output and --check exclude each other: a check writes nothing"));
    if (options.output.empty())
        return usage_error(translated("--output needs a path"));
    // "-" is exempt because it stands for standard output here, even if a folder has that name. A
    // file called "-" can still be reached as "./-".
    if (options.output != standard_output && is_folder(options.output))
        return usage_error(translated("--output names a folder, not a file: %s", {options.output}));
    return 0;
}

// Accepts the two exact words. Anything else, an empty value included, returns false and leaves
// the options unchanged, and the caller words the error.
bool read_time_source(std::string_view value, Options& options)
{
    if (value == "files")
        options.times = TimeSource::files;
    else if (value == "git")
        options.times = TimeSource::git;
    else
        return false;
    return true;
}

// Reads the arguments, without the program name, from left to right. Options and operands may be
// mixed until "--", and a repeated --times or --output replaces the earlier one. The first error
// or --help met ends the pass, so later arguments are then not looked at.
int run(const std::vector<std::string>& args)
{
    Options options;
    bool options_ended = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // An empty argument and a lone "-" are shorter than two characters and count as operands;
        // so does everything after "--".
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            options.operands.emplace_back(arg);
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "--check") {
            options.check_only = true;
        } else if (arg == "--times" || arg.starts_with("--times=")) {
            const bool joined = arg != "--times";
            // Only the separate form steps on to the next argument, and the test against the end
            // comes before args[i] is read again below.
            if (!joined && ++i == args.size())
                return usage_error(translated("--times needs files or git"));
            // "--times=git" is cut after its "=", giving "git". Either way the view points into
            // args, which outlives the loop.
            const std::string_view value = joined ? arg.substr(arg.find('=') + 1) : std::string_view(args[i]);
            if (!read_time_source(value, options))
                return usage_error(translated("--times takes files or git, not %s", {value}));
        } else if (arg == "--output" || arg.starts_with("--output=")) {
            const bool joined = arg != "--output";
            if (!joined && ++i == args.size())
                return usage_error(translated("--output needs a path"));
            options.output_given = true;
            // Only the first "=" separates, so "--output=a=b.xml" gives "a=b.xml". An empty path
            // is let through here and refused by check_output.
            options.output = joined ? std::string(arg.substr(arg.find('=') + 1)) : args[i];
        } else if (arg == "--help") {
            write(stdout, translated(usage));
            return 0;
        } else if (arg == "--version") {
            write(stdout, "quillmere-cli " QUILLMERE_VERSION "\n");
            return 0;
        } else {
            // Single-dash forms such as "-h" end here too, as none is defined.
            return usage_error(translated("unknown option %s", {arg}));
        }
    }
    // Everything from here on reads operands[0] and operands[1], so the count must be settled
    // first.
    if (options.operands.size() != 2)
        return usage_error(translated("expected SITEMAP and FOLDER"));
    if (const int refused = check_output(options))
        return refused;
    return run_update(options);
}

}  // namespace

#ifdef _WIN32
// Windows hands the arguments over in UTF-16; a narrow argv would hold them
// in the ANSI code page, which need not have the characters of a path.
int wmain(int argc, wchar_t** argv)
{
    // Has to come before the arguments are converted, since a bad one already writes a usage
    // error.
    cli::prepare_console();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg;
        // A true result is an error. Counting starts at 1, so the number in the message is the
        // argument's position after the program name.
        if (to_utf8(argv[i], arg))
            return usage_error(translated("argument %s is not well-formed UTF-16", {std::to_string(i)}));
        args.push_back(std::move(arg));
    }
    return run(args);
}
#else
int main(int argc, char** argv)
{
    cli::prepare_console();
    // Leaves out argv[0], so that args starts with the first real argument.
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
