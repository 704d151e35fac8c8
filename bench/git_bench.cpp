// --times git on three generated repositories: 5,000 and 50,000 files with a
// history of 2,000 commits that change files at random, and a long-lived
// site of about 5,000 pages grown over 10,000 commits. The whole check run
// with times from the history beside the same run with file times, and the
// ways a script gets the same answers from the git command line: one
// git log --format=%ct --name-only --no-renames pass read into a table (and
// the same with git's default rename detection), and
// git log -1 --format=%ct -- FILE for each file, measured on a sample of
// files and scaled to all of them. Closes with tables of times, ratios and
// peak memory, the memory measured once each in a fresh process.
#include "generated_repository.h"
#include "median_times.h"
#include "peak_memory.h"

#include "history/git_history.h"
#include "run/update_run.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using namespace quillmere;
using namespace quillmere::bench;

// Enough to estimate the cost of one git process per file without starting thousands. The label of
// the scaled row spells out this number and has to follow it.
constexpr size_t per_file_sample = 50;
constexpr std::string_view peak_child_flag = "--peak-memory-child";

struct RepositoryKind {
    const char* label;
    HistoryShape shape;
    size_t files;
    size_t commits;
};

// Benchmarks take the kind's number as their argument.
const RepositoryKind kinds[] = {
    {"5,000 files", HistoryShape::uniform, 5'000, 2'000},
    {"50,000 files", HistoryShape::uniform, 50'000, 2'000},
    {"growing site", HistoryShape::growing_site, 5'000, 10'000},
};
// Has to match the length of kinds, because the benchmark arguments and the table columns both
// count up to it.
constexpr int kind_count = 3;

// Builds a repository when its kind is first asked for and keeps it for all later benchmarks and
// tables. The owning map is static, so the destructors remove the temporary folders when the
// program ends normally.
const GeneratedRepository& repository_of(int kind)
{
    static std::map<int, std::unique_ptr<GeneratedRepository>> repositories;
    std::unique_ptr<GeneratedRepository>& repository = repositories[kind];
    if (!repository)
        repository = std::make_unique<GeneratedRepository>(kinds[kind].shape, kinds[kind].files, kinds[kind].commits);
    return *repository;
}

class SilentReporter : public Reporter {
public:
    void log(std::string_view message) override { benchmark::DoNotOptimize(message.data()); }
    void notice(NoticeKind, std::string_view, std::string_view) override {}
};

template <class Body>
void measure(benchmark::State& state, Body body)
{
    try {
        for (auto _ : state)
            body();
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
}

// Null times leave the run with the files' own times. Every entry of the generated sitemap carries
// a lastmod from before the first commit, so the expected answer is would_update, and another one
// fails the benchmark rather than timing a run that did less.
void check_with(const std::string& sitemap_path, const std::string& folder_path, FileTimes* times)
{
    SilentReporter reporter;
    RunHooks hooks;
    hooks.file_times = times;
    if (check_sitemap(sitemap_path, folder_path, reporter, hooks).outcome != RunOutcome::would_update)
        throw std::runtime_error("the check found nothing to update");
}

// Opening the repository is part of the run, as it is in quillmere-cli.
void check_with_git_times(const std::string& sitemap_path, const std::string& folder_path)
{
    // Owns the history for the length of the check, which gets a plain pointer; building and
    // destroying it both fall inside the measured time.
    const std::unique_ptr<FileTimes> times = git_file_times(folder_path);
    check_with(sitemap_path, folder_path, times.get());
}

void run_times_git(benchmark::State& state)
{
    const GeneratedRepository& repository = repository_of(static_cast<int>(state.range(0)));
    measure(state, [&] { check_with_git_times(repository.sitemap_path(), repository.folder_path()); });
}

void run_times_files(benchmark::State& state)
{
    const GeneratedRepository& repository = repository_of(static_cast<int>(state.range(0)));
    measure(state, [&] { check_with(repository.sitemap_path(), repository.folder_path(), nullptr); });
}

std::FILE* open_git_output(const std::string& arguments)
{
    // Shuts out the user's and the system's git settings, so every machine runs git with the same
    // options. The line goes through a shell unquoted, so the paths in the arguments must hold no
    // spaces or special characters; the generated ones hold none.
    const std::string command = "HOME=/nonexistent GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git " + arguments;
    std::FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr)
        throw std::runtime_error("cannot start git");
    return output;
}

void close_git_output(std::FILE* output)
{
    // pclose waits for the process, which is also what makes git's memory use readable through
    // RUSAGE_CHILDREN afterwards.
    if (::pclose(output) != 0)
        throw std::runtime_error("git failed");
}

// The newest time that names each file first is its answer; a file git no
// longer names at HEAD is left in the table, as a quick script would.
void git_log_pass(const std::string& folder_path, size_t files, const char* options)
{
    std::FILE* output = open_git_output("-C " + folder_path + " log --format=%ct --name-only " + options);
    std::unordered_map<std::string, long> times;
    long time = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, output)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (text.empty())
            continue;
        // A line of digits alone is a commit time and holds for the names after it; a generated
        // path has letters and cannot be taken for one. The log starts at the newest commit and
        // emplace keeps an existing entry, so 1600001200 for a page is not replaced by a later
        // line's 1600000600.
        if (text.find_first_not_of("0123456789") == std::string::npos)
            time = std::stol(text);
        else
            times.emplace(std::move(text), time);
    }
    // Closed before the count is checked, so a git that failed is reported as such and not as a
    // table that came out short.
    close_git_output(output);
    if (times.size() < files)
        throw std::runtime_error("the pass named " + std::to_string(times.size()) + " files");
}

void git_log_no_renames(benchmark::State& state)
{
    const GeneratedRepository& repository = repository_of(static_cast<int>(state.range(0)));
    measure(state, [&] { git_log_pass(repository.folder_path(), repository.paths().size(), "--no-renames"); });
}

void git_log_renames(benchmark::State& state)
{
    const GeneratedRepository& repository = repository_of(static_cast<int>(state.range(0)));
    measure(state, [&] { git_log_pass(repository.folder_path(), repository.paths().size(), ""); });
}

// A sample spread evenly over the files; the table scales it to all.
void git_log_per_file(benchmark::State& state)
{
    const GeneratedRepository& repository = repository_of(static_cast<int>(state.range(0)));
    const std::vector<std::string>& paths = repository.paths();
    measure(state, [&] {
        for (size_t i = 0; i < per_file_sample; ++i) {
            // Multiplies before dividing, so the picks stay spread out when the number of files is
            // no multiple of 50: with 4,990 files, i = 1 gives 99 and i = 49 gives 4,890.
            const std::string& path = paths[i * paths.size() / per_file_sample];
            std::FILE* output =
                open_git_output("-C " + repository.folder_path() + " log -1 --format=%ct -- " + path);
            char line[64];
            if (!std::fgets(line, sizeof line, output))
                throw std::runtime_error("git named no commit for " + path);
            close_git_output(output);
        }
    });
}

void repository_kinds(benchmark::internal::Benchmark* benchmark)
{
    // Passes 0, 1 and 2, the places in kinds, so reordering that table also changes what a
    // benchmark name such as run_times_git/1 refers to.
    benchmark->DenseRange(0, kind_count - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(run_times_git)->Apply(repository_kinds);
BENCHMARK(run_times_files)->Apply(repository_kinds);
BENCHMARK(git_log_no_renames)->Apply(repository_kinds);
BENCHMARK(git_log_renames)->Apply(repository_kinds);
// One iteration already starts 50 git processes, so the library is kept from repeating it until
// its usual minimum time is reached.
BENCHMARK(git_log_per_file)->Apply(repository_kinds)->Iterations(1);

std::string name_of(const char* step, int kind) { return std::string(step) + "/" + std::to_string(kind); }

// "12.3 ms ± 4 %": the median and the coefficient of variation.
std::string measured(const MedianTimes& times, const char* step, int kind, double scale = 1)
{
    const auto time = times.seconds(name_of(step, kind));
    if (!time)
        return "–";
    // Only the time is scaled. The spread is a share of the median, so it stays the same when both
    // grow alike.
    std::string text = duration_text(*time * scale);
    // Adds a half before the cast to round to whole percents: 0.047 becomes 5.2 and prints as 5.
    if (const auto spread = times.spread(name_of(step, kind)))
        text += " ± " + std::to_string(static_cast<int>(*spread * 100 + 0.5)) + " %";
    return text;
}

std::string ratio(const MedianTimes& times, const char* step, const char* to, int kind)
{
    const auto time = times.seconds(name_of(step, kind));
    const auto base = times.seconds(name_of(to, kind));
    return time && base ? ratio_text(*time / *base) : "–";
}

void print_header(const char* first_column)
{
    std::printf("| %s |", first_column);
    for (const RepositoryKind& kind : kinds)
        std::printf(" %s |", kind.label);
    std::printf("\n|---|");
    for (int kind = 0; kind < kind_count; ++kind)
        std::printf("---:|");
    std::printf("\n");
}

void print_times(const MedianTimes& times)
{
    std::printf("### --times git on generated repositories, medians ± coefficient of variation\n\n");
    print_header("step");
    struct Row {
        const char* label;
        const char* step;
        bool per_file;
    };
    const Row rows[] = {
        {"check run, `--times git`", "run_times_git", false},
        {"check run, `--times files`", "run_times_files", false},
        {"`git log --format=%ct --name-only --no-renames`, one pass into a table", "git_log_no_renames", false},
        {"the same pass with git's default rename detection", "git_log_renames", false},
        {"`git log -1 -- FILE` for every file, scaled from 50", "git_log_per_file", true},
    };
    for (const Row& row : rows) {
        std::printf("| %s |", row.label);
        for (int kind = 0; kind < kind_count; ++kind) {
            // For 50,000 files the factor is 1,000. Asking for the repository builds it if no
            // benchmark has needed it yet.
            const double scale =
                row.per_file ? double(repository_of(kind).paths().size()) / per_file_sample : 1;
            std::printf(" %s |", measured(times, row.step, kind, scale).c_str());
        }
        std::printf("\n");
    }
    std::printf("\n");
    print_header("ratio of medians");
    struct RatioRow {
        const char* label;
        const char* step;
        const char* to;
    };
    const RatioRow ratio_rows[] = {
        {"`--times git` to the `--no-renames` pass (goal: at most 1)", "run_times_git", "git_log_no_renames"},
        {"`--times git` to the pass with renames", "run_times_git", "git_log_renames"},
        {"`--times git` to `--times files` (goal at 5,000 files: at most 3)", "run_times_git", "run_times_files"},
    };
    for (const RatioRow& row : ratio_rows) {
        std::printf("| %s |", row.label);
        for (int kind = 0; kind < kind_count; ++kind)
            std::printf(" %s |", ratio(times, row.step, row.to, kind).c_str());
        std::printf("\n");
    }
}

// What the child does, once, between its two readings of its high-water
// mark; for the git pass, git's own peak is taken from the child's children.
enum class Work { times_git, times_files, git_pass };

// Runs one piece of work in a fresh process, since a high-water mark never falls and earlier work
// would hide a smaller peak. The files argument matters only to the git pass, which checks its
// table against it.
int peak_memory_child(Work work, const std::string& sitemap_path, const std::string& folder_path, size_t files)
{
    PeakMemory peak;
    peak.before = resident_high_water_mark();
    if (work == Work::times_git)
        check_with_git_times(sitemap_path, folder_path);
    else if (work == Work::times_files)
        check_with(sitemap_path, folder_path, nullptr);
    peak.after = resident_high_water_mark();
    if (work == Work::git_pass) {
        git_log_pass(folder_path, files, "--no-renames");
        // Gives the largest peak among the child processes already waited for, not their sum, and
        // Linux counts it in units of 1,024 bytes.
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        // The baseline is cleared because git's peak is already that of a whole process, with
        // nothing of this program in it.
        peak.before = 0;
        peak.after = static_cast<size_t>(usage.ru_maxrss) * 1024;
    }
    print_peak_memory(peak);
    return 0;
}

void print_peak_memory()
{
    std::printf("\n");
    print_header("peak memory (resident)");
    const struct {
        const char* label;
        Work work;
    } rows[] = {
        {"check run, `--times git`: the whole process", Work::times_git},
        {"check run, `--times files`: the whole process", Work::times_files},
        {"`git log --no-renames` pass: git's own process", Work::git_pass},
    };
    // The first index follows the order of rows: the subtraction further down takes row 1, the run
    // with file times, from row 0, the run with the history.
    double peaks[3][kind_count] = {};
    for (size_t row = 0; row < 3; ++row) {
        std::printf("| %s |", rows[row].label);
        for (int kind = 0; kind < kind_count; ++kind) {
            const GeneratedRepository& repository = repository_of(kind);
            // The work travels as its number in the enumeration, and these five arguments with the
            // program's name make up the count of six that main looks for.
            const PeakMemory peak = measure_in_child({std::string(peak_child_flag),
                                                      std::to_string(static_cast<int>(rows[row].work)),
                                                      repository.sitemap_path(), repository.folder_path(),
                                                      std::to_string(repository.paths().size())});
            // Takes the reading after the work rather than the growth, as the labels speak of the
            // whole process.
            peaks[row][kind] = static_cast<double>(peak.after);
            std::printf(" %s |", megabytes_text(peaks[row][kind]).c_str());
        }
        std::printf("\n");
    }
    // The history's own share: the same run with file times holds the
    // sitemap, the run's data and the program itself.
    std::printf("| `--times git` beyond `--times files` |");
    for (int kind = 0; kind < kind_count; ++kind)
        std::printf(" %s |", megabytes_text(peaks[0][kind] - peaks[1][kind]).c_str());
    std::printf("\n");
    std::printf("| pack files |");
    for (int kind = 0; kind < kind_count; ++kind)
        std::printf(" %s |", megabytes_text(static_cast<double>(repository_of(kind).pack_size())).c_str());
    std::printf("\n| the bound: pack files + 32 MB |");
    // Both parts are bytes: a pack of 10,000,000 bytes gives a bound of 42,000,000.
    for (int kind = 0; kind < kind_count; ++kind)
        std::printf(" %s |", megabytes_text(static_cast<double>(repository_of(kind).pack_size()) + 32e6).c_str());
    std::printf("\n| commits, files at HEAD |");
    for (int kind = 0; kind < kind_count; ++kind)
        std::printf(" %zu, %zu |", repository_of(kind).commit_count(), repository_of(kind).paths().size());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    // Tested before the library sees the arguments, as it would refuse them. A child does its one
    // piece of work on the parent's repository, through the paths it is given, and builds none of
    // its own.
    if (argc == 6 && argv[1] == peak_child_flag)
        return peak_memory_child(static_cast<Work>(std::stoi(argv[2])), argv[3], argv[4], std::stoul(argv[5]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    print_times(times);
    print_peak_memory();
    benchmark::Shutdown();
    return 0;
}
