// --times git on generated repositories (5,000 files and 50,000 files, each
// with a history of 2,000 commits): the whole check run with times from the
// history beside the same run with file times, and the two ways a script
// gets the same answers from the git command line: one
// git log --format=%ct --name-only pass over the history, and
// git log -1 --format=%ct -- FILE for each file, which is measured on a
// sample of files and scaled to all of them. Closes with a table.
#include "generated_repository.h"
#include "median_times.h"

#include "history/git_history.h"
#include "run/update_run.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace {

using namespace quillmere;
using namespace quillmere::bench;

constexpr size_t small_site = 5'000;
constexpr size_t large_site = 50'000;
constexpr size_t history_length = 2'000;
constexpr size_t per_file_sample = 50;

const GeneratedRepository& repository_of(size_t files)
{
    static std::map<size_t, std::unique_ptr<GeneratedRepository>> repositories;
    std::unique_ptr<GeneratedRepository>& repository = repositories[files];
    if (!repository)
        repository = std::make_unique<GeneratedRepository>(files, history_length);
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

void check_with(const GeneratedRepository& repository, FileTimes* times)
{
    SilentReporter reporter;
    RunHooks hooks;
    hooks.file_times = times;
    if (check_sitemap(repository.sitemap_path(), repository.folder_path(), reporter, hooks).outcome !=
        RunOutcome::would_update)
        throw std::runtime_error("the check found nothing to update");
}

// Opening the repository is part of the run, as it is in quillmere-cli.
void run_times_git(benchmark::State& state)
{
    const GeneratedRepository& repository = repository_of(static_cast<size_t>(state.range(0)));
    measure(state, [&] {
        const std::unique_ptr<FileTimes> times = git_file_times(repository.folder_path());
        check_with(repository, times.get());
    });
}

void run_times_files(benchmark::State& state)
{
    const GeneratedRepository& repository = repository_of(static_cast<size_t>(state.range(0)));
    measure(state, [&] { check_with(repository, nullptr); });
}

std::FILE* open_git_output(const std::string& arguments)
{
    const std::string command = "HOME=/nonexistent GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git " + arguments;
    std::FILE* output = ::popen(command.c_str(), "r");
    if (output == nullptr)
        throw std::runtime_error("cannot start git");
    return output;
}

void close_git_output(std::FILE* output)
{
    if (::pclose(output) != 0)
        throw std::runtime_error("git failed");
}

// The newest time that names each file first is its answer.
void git_log_one_pass(benchmark::State& state)
{
    const GeneratedRepository& repository = repository_of(static_cast<size_t>(state.range(0)));
    measure(state, [&] {
        std::FILE* output = open_git_output("-C " + repository.folder_path() + " log --format=%ct --name-only");
        std::unordered_map<std::string, long> times;
        long time = 0;
        char line[4096];
        while (std::fgets(line, sizeof line, output)) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            if (text.empty())
                continue;
            if (text.find_first_not_of("0123456789") == std::string::npos)
                time = std::stol(text);
            else
                times.emplace(std::move(text), time);
        }
        close_git_output(output);
        if (times.size() != repository.paths().size())
            throw std::runtime_error("the pass named " + std::to_string(times.size()) + " files");
    });
}

// A sample spread evenly over the files; the table scales it to all.
void git_log_per_file(benchmark::State& state)
{
    const GeneratedRepository& repository = repository_of(static_cast<size_t>(state.range(0)));
    const std::vector<std::string>& paths = repository.paths();
    measure(state, [&] {
        for (size_t i = 0; i < per_file_sample; ++i) {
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

void repository_sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(small_site)->Arg(large_site)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(run_times_git)->Apply(repository_sizes);
BENCHMARK(run_times_files)->Apply(repository_sizes);
BENCHMARK(git_log_one_pass)->Apply(repository_sizes);
BENCHMARK(git_log_per_file)->Apply(repository_sizes)->Iterations(1);

std::string measured(const MedianTimes& times, const char* step, size_t files, double scale = 1)
{
    const auto time = times.seconds(std::string(step) + "/" + std::to_string(files));
    return time ? duration_text(*time * scale) : "–";
}

std::string ratio(const MedianTimes& times, const char* step, const char* to, size_t files, double scale = 1)
{
    const auto time = times.seconds(std::string(step) + "/" + std::to_string(files));
    const auto base = times.seconds(std::string(to) + "/" + std::to_string(files));
    return time && base ? ratio_text(*time * scale / *base) : "";
}

void print_summary(const MedianTimes& times)
{
    std::printf("### --times git on generated repositories (2,000 commits), medians measured side by side\n\n");
    std::printf("| step | 5,000 files | ratio | 50,000 files | ratio |\n|---|---:|---:|---:|---:|\n");
    struct Row {
        const char* label;
        const char* step;
        const char* to;
        bool per_file;
    };
    const Row rows[] = {
        {"check run, --times git (ratio to --times files)", "run_times_git", "run_times_files", false},
        {"check run, --times files", "run_times_files", nullptr, false},
        {"git log --format=%ct --name-only, one pass (ratio to --times git)", "git_log_one_pass", "run_times_git",
         false},
        {"git log -1 -- FILE for every file, from a sample of 50 (ratio to --times git)", "git_log_per_file",
         "run_times_git", true},
    };
    for (const Row& row : rows) {
        std::printf("| %s |", row.label);
        for (size_t files : {small_site, large_site}) {
            const double scale = row.per_file ? double(files) / per_file_sample : 1;
            std::printf(" %s | %s |", measured(times, row.step, files, scale).c_str(),
                        row.to ? ratio(times, row.step, row.to, files, scale).c_str() : "");
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    print_summary(times);
    benchmark::Shutdown();
    return 0;
}
