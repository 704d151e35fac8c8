// Keeps what the benchmarks measured, by name, while still printing the usual
// console report, so a binary can close with a table of ratios. With
// repetitions the median of each benchmark is kept.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

namespace quillmere::bench {

class MedianTimes : public benchmark::ConsoleReporter {
public:
    // In colour only on a terminal, so that a saved report stays plain text.
    MedianTimes();
    void ReportRuns(const std::vector<Run>& runs) override;

    // Seconds of real time per iteration for "function/argument", if measured.
    std::optional<double> seconds(const std::string& name) const;
    std::optional<double> items_per_second(const std::string& name) const;
    // The coefficient of variation over the repetitions, when repeated.
    std::optional<double> spread(const std::string& name) const;

private:
    struct Measured {
        double seconds = 0;
        double items_per_second = 0;
        bool from_median = false;
    };
    std::map<std::string, Measured> measured_;
    std::map<std::string, double> spreads_;
};

// "12.3 ms", "850 µs", "1.20 s": three significant figures at most.
std::string duration_text(double seconds);
std::string ratio_text(double ratio);
std::string megabytes_text(double bytes);

}  // namespace quillmere::bench
