/*
 * Passes each batch of runs to the console reporter and then files the results under
 * "function/argument", in seconds, for lookup once the benchmarks have finished. Single runs and
 * medians share one map in which a median wins; the coefficient of variation has its own. The free
 * functions at the end turn such numbers into table text.
 */
#include "median_times.h"

#include <unistd.h>

#include <cstdio>

namespace quillmere::bench {

namespace {

double seconds_per_unit(benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond:
        return 1e-9;
    case benchmark::kMicrosecond:
        return 1e-6;
    case benchmark::kMillisecond:
        return 1e-3;
    case benchmark::kSecond:
        return 1;
    }
    return 1;
}

std::string formatted(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

MedianTimes::MedianTimes() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

void MedianTimes::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred)
            continue;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Built from the function name and arguments alone, without suffixes such as the iteration
        // count, so callers can look up "log_with_flush/1000".
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty())
            name += "/" + run.run_name.args;
        // A ratio, which the run keeps as its time.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "cv")
            spreads_[name] = run.real_accumulated_time;
        // Other aggregates, such as the mean, must not overwrite a measured time.
        if (run.run_type == Run::RT_Aggregate && !median)
            continue;
        Measured& kept = measured_[name];
        // A median stays whatever order the runs arrive in; without one, the last single run is
        // kept.
        if (kept.from_median && !median)
            continue;
        kept.from_median = median;
        // The adjusted time is per iteration in the run's own unit, so 250 in microseconds becomes
        // 0.00025 seconds.
        kept.seconds = run.GetAdjustedRealTime() * seconds_per_unit(run.time_unit);
        const auto items = run.counters.find("items_per_second");
        // A benchmark that counts no items is stored with 0, so its lookup returns 0 and not an
        // empty optional.
        kept.items_per_second = items == run.counters.end() ? 0 : double(items->second);
    }
}

std::optional<double> MedianTimes::seconds(const std::string& name) const
{
    const auto found = measured_.find(name);
    return found == measured_.end() ? std::nullopt : std::optional(found->second.seconds);
}

std::optional<double> MedianTimes::items_per_second(const std::string& name) const
{
    const auto found = measured_.find(name);
    return found == measured_.end() ? std::nullopt : std::optional(found->second.items_per_second);
}

std::optional<double> MedianTimes::spread(const std::string& name) const
{
    const auto found = spreads_.find(name);
    return found == spreads_.end() ? std::nullopt : std::optional(found->second);
}

// Picks the largest unit that leaves at least 1 before the point: 0.25 becomes "250 ms". Anything
// below a microsecond, zero included, is given in nanoseconds.
std::string duration_text(double seconds)
{
    if (seconds >= 1)
        return formatted("%.3g s", seconds);
    if (seconds >= 1e-3)
        return formatted("%.3g ms", seconds * 1e3);
    if (seconds >= 1e-6)
        return formatted("%.3g µs", seconds * 1e6);
    return formatted("%.3g ns", seconds * 1e9);
}

std::string ratio_text(double ratio) { return formatted("%.2f ×", ratio); }

// Decimal megabytes: 2,500,000 bytes gives "2.5 MB".
std::string megabytes_text(double bytes) { return formatted("%.1f MB", bytes / 1e6); }

}  // namespace quillmere::bench
