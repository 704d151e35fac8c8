// The core on a generated site: the whole update run, reading and writing
// the document alone, and beside them the floor on the same data (the XML
// parser with handlers that do nothing, one stat of each file, and writing
// the same bytes to a new file); then the lastmod reader and the URL mapping
// over tables of real-looking values. Closes with a table of ratios.
#include "generated_site.h"
#include "median_times.h"
#include "peak_memory.h"

#include "run/dated_copy.h"
#include "lastmod/file_time.h"
#include "lastmod/lastmod.h"
#include "xml/prefix_table.h"
#include "run/update_run.h"
#include "platform/regular_file.h"
#include "url/url_path.h"
#include "xml/xml_reader.h"
#include "xml/xml_writer.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using namespace quillmere;
using namespace quillmere::bench;

// The two sizes lie a factor of ten apart, so a step whose cost grows in line with the entries
// shows about 10 in the table's last column. The printed headings spell both numbers out and have
// to change with them.
constexpr size_t small_site = 5'000;
constexpr size_t large_site = 50'000;
constexpr std::string_view peak_child_flag = "--peak-memory-child";

// Generates a site on the first request for its size and keeps it until the program ends. The
// benchmarks call this before their timed loops, so generation is not measured, and the references
// stay valid because the map owns each site through a pointer.
const GeneratedSite& site_of(size_t entries)
{
    static std::map<size_t, std::unique_ptr<GeneratedSite>> sites;
    std::unique_ptr<GeneratedSite>& site = sites[entries];
    if (!site)
        site = std::make_unique<GeneratedSite>(entries);
    return *site;
}

// Stands in for the clock in the run's hooks and in the benchmark that works out the copy's name,
// so both speak of the same moment, 09:05:07 on 1 March 2025, and the name to delete is known
// beforehand.
std::chrono::local_seconds fixed_now()
{
    using namespace std::chrono;
    return local_days{2025y / March / 1} + 9h + 5min + 7s;
}

// Keeps the log as the window would hold it: one text of all lines.
class RecordingReporter : public Reporter {
public:
    std::string log_text;
    size_t lines = 0;
    void log(std::string_view message) override
    {
        log_text.append(message).push_back('\n');
        ++lines;
    }
    void notice(NoticeKind, std::string_view, std::string_view) override {}
};

RunOutcome run_once(const GeneratedSite& site)
{
    RunHooks hooks;
    hooks.now = fixed_now;
    RecordingReporter reporter;
    return update_sitemap(site.sitemap_path(), site.folder_path(), reporter, hooks);
}

// The prefixes the run writes with: the sitemap namespace is the default one.
const PrefixTable& sitemap_prefixes()
{
    static const PrefixTable table = [] {
        PrefixTable sitemap;
        sitemap.set_default_namespace(sitemap_namespace);
        return sitemap;
    }();
    return table;
}

// The bytes of the copy the run writes, for the writing floor.
const std::string& copy_bytes(const GeneratedSite& site)
{
    // Keyed by address, which identifies a site because site_of never moves or replaces one.
    static std::map<const GeneratedSite*, std::string> copies;
    std::string& bytes = copies[&site];
    if (bytes.empty()) {
        StringSink sink;
        // The plain names reach the library here because the benchmarks of the same names are
        // declared further down. Below them an unqualified read_document would find the benchmark,
        // which is why they write quillmere:: in front.
        write_document(read_document(site.sitemap_path()), sink, host_line_end, sitemap_prefixes());
        bytes = std::move(sink.bytes);
    }
    return bytes;
}

// The floor's three parts.

void XMLCALL ignore_start(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL ignore_end(void*, const XML_Char*) {}
void XMLCALL ignore_characters(void*, const XML_Char*, int) {}

// Reads the file into the parser's buffer in one piece, as the reader does.
void parse_doing_nothing(const std::string& path)
{
    const int file = ::open(path.c_str(), O_RDONLY);
    struct stat status {};
    ::fstat(file, &status);
    const size_t size = static_cast<size_t>(status.st_size);
    // Namespace processing joins a namespace and a local name with the separator given here. Expat
    // hands names over as UTF-8, where the byte 0xFF never occurs, so the separator cannot be
    // mistaken for part of a name.
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\xFF');
    XML_SetElementHandler(parser, ignore_start, ignore_end);
    XML_SetCharacterDataHandler(parser, ignore_characters);
    // One byte more than the file's size is asked for, so a file that has grown since fstat gives
    // a count of size + 1 and fails the check below, as a short read does.
    void* buffer = XML_GetBuffer(parser, static_cast<int>(size + 1));
    const ssize_t count = ::read(file, buffer, size + 1);
    ::close(file);
    const XML_Status parsed = XML_ParseBuffer(parser, static_cast<int>(count), XML_TRUE);
    XML_ParserFree(parser);
    // Checked only after the descriptor and the parser are released, so throwing leaks neither.
    if (count != static_cast<ssize_t>(size) || parsed != XML_STATUS_OK)
        throw std::runtime_error("the floor's parse failed");
}

void stat_each(const std::vector<std::string>& files)
{
    struct stat status {};
    for (const std::string& file : files) {
        if (::stat(file.c_str(), &status) != 0)
            throw std::runtime_error("the floor's stat failed");
        benchmark::DoNotOptimize(status.st_mtim);
    }
}

void write_new_file(const std::string& path, std::string_view bytes)
{
    // O_EXCL makes the open fail when the name exists, so callers have to remove the previous file
    // before each call.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    // Writes pieces of 65,536 bytes: 150,000 bytes go out as 65,536, 65,536 and 18,928.
    constexpr size_t piece = size_t{1} << 16;
    bool written = file >= 0;
    for (size_t at = 0; written && at < bytes.size(); at += piece) {
        const size_t count = std::min(piece, bytes.size() - at);
        // A short write counts as a failure; the rest of the piece is not tried again.
        written = ::write(file, bytes.data() + at, count) == static_cast<ssize_t>(count);
    }
    // The close stands first in the condition so that it also runs after a failed write. After a
    // failed open it fails too, and both cases end in the same exception.
    if (::close(file) != 0 || !written)
        throw std::runtime_error("the floor's write failed");
}

void remove_untimed(benchmark::State& state, const std::string& path)
{
    state.PauseTiming();
    ::unlink(path.c_str());
    state.ResumeTiming();
}

// Turns an exception from the body into an error on this one benchmark, so the others still run.
// The body is handed the state so that it can pause the clock around its clean-up.
template <class Body>
void measure(benchmark::State& state, Body body)
{
    try {
        for (auto _ : state)
            body(state);
        // Counts one item per entry of the site, so the rate reads as entries per second: 20
        // iterations at 5,000 entries are 100,000 items.
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
}

// Each run writes its copy under a name that is new, as it is when a person
// presses the button, so the previous copy goes first, untimed.
void update_run(benchmark::State& state)
{
    const GeneratedSite& site = site_of(static_cast<size_t>(state.range(0)));
    const std::string copy_path = dated_copy_path(site.sitemap_path(), fixed_now());
    measure(state, [&](benchmark::State& s) {
        remove_untimed(s, copy_path);
        if (run_once(site) != RunOutcome::saved)
            throw std::runtime_error("the run saved no copy");
    });
}

void read_document(benchmark::State& state)
{
    const GeneratedSite& site = site_of(static_cast<size_t>(state.range(0)));
    measure(state, [&](benchmark::State&) {
        // The document is destroyed at the end of the body, so freeing it is part of the measured
        // time.
        SitemapDocument document = quillmere::read_document(site.sitemap_path());
        benchmark::DoNotOptimize(document.root());
    });
}

void write_document(benchmark::State& state)
{
    const GeneratedSite& site = site_of(static_cast<size_t>(state.range(0)));
    const SitemapDocument document = quillmere::read_document(site.sitemap_path());
    measure(state, [&](benchmark::State& s) {
        remove_untimed(s, site.scratch_path());
        quillmere::write_document(document, site.scratch_path(), host_line_end, sitemap_prefixes());
    });
}

void floor_parse(benchmark::State& state)
{
    const GeneratedSite& site = site_of(static_cast<size_t>(state.range(0)));
    measure(state, [&](benchmark::State&) { parse_doing_nothing(site.sitemap_path()); });
}

void floor_stat(benchmark::State& state)
{
    const GeneratedSite& site = site_of(static_cast<size_t>(state.range(0)));
    measure(state, [&](benchmark::State&) { stat_each(site.files()); });
}

void floor_write(benchmark::State& state)
{
    const GeneratedSite& site = site_of(static_cast<size_t>(state.range(0)));
    // The bytes are rendered before the clock starts. The unlink after it clears what
    // write_document leaves behind from its last iteration, which write_new_file would refuse to
    // overwrite.
    const std::string& bytes = copy_bytes(site);
    ::unlink(site.scratch_path().c_str());
    measure(state, [&](benchmark::State& s) {
        write_new_file(site.scratch_path(), bytes);
        remove_untimed(s, site.scratch_path());
    });
}

void floor_all(benchmark::State& state)
{
    const GeneratedSite& site = site_of(static_cast<size_t>(state.range(0)));
    const std::string& bytes = copy_bytes(site);
    ::unlink(site.scratch_path().c_str());
    measure(state, [&](benchmark::State& s) {
        parse_doing_nothing(site.sitemap_path());
        stat_each(site.files());
        write_new_file(site.scratch_path(), bytes);
        remove_untimed(s, site.scratch_path());
    });
}

// The two look-ups the run makes for each file it finds, beside the floor's one.
void file_lookups(benchmark::State& state)
{
    const GeneratedSite& site = site_of(static_cast<size_t>(state.range(0)));
    measure(state, [&](benchmark::State&) {
        for (const std::string& file : site.files()) {
            if (!is_regular_file(file))
                throw std::runtime_error("a generated file is missing");
            benchmark::DoNotOptimize(file_time(file));
        }
    });
}

void site_sizes(benchmark::internal::Benchmark* benchmark)
{
    // Passes the number of entries as range(0). Wall-clock time also counts waiting for the disk,
    // which processor time would leave out.
    benchmark->Arg(small_site)->Arg(large_site)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The macro registers each benchmark under its function's name, and the rows of the summary look
// it up by that text. After renaming a function without its row, the table shows a dash.
BENCHMARK(update_run)->Apply(site_sizes);
BENCHMARK(read_document)->Apply(site_sizes);
BENCHMARK(write_document)->Apply(site_sizes);
BENCHMARK(floor_all)->Apply(site_sizes);
BENCHMARK(floor_parse)->Apply(site_sizes);
BENCHMARK(floor_stat)->Apply(site_sizes);
BENCHMARK(floor_write)->Apply(site_sizes);
BENCHMARK(file_lookups)->Apply(site_sizes);

// Values as sitemaps in the wild write them: dates alone, UTC, offsets,
// fractions, week dates, basic forms and surrounding white space.
const std::string_view lastmod_values[] = {
    "2024-05-06",
    "2024-05-06T10:20:30Z",
    "2024-05-06T10:20:30+09:00",
    "2024-05-06T10:20:30.123+09:00",
    "2024-05-06T10:20:30.123456Z",
    "2024-05-06T10:20+02:00",
    "2024-05-06T10:20:30-05:00",
    "  2024-05-06T10:20:30Z\n",
    "20240506T102030Z",
    "2024-W19-1",
    "2024-05-06 10:20:30",
    "2024-05-06T10:20:30,5+01:00",
};

const std::string_view urls[] = {
    "https://www.example.com/",
    "https://www.example.com/blog/2024/05/hello-world.html",
    "https://www.example.com/products/item-12345.html?lang=ja&ref=sitemap",
    "https://www.example.com/%E6%97%A5%E8%A8%98/%E6%98%A5.html",
    "https://www.example.com/docs/guide/",
    "http://example.com/a/b/../c/index.html#top",
    "https://www.example.com/news/2024/05/06/article;jsessionid=ABC123",
    "  https://www.example.com/tags/c%2B%2B.html  ",
    "https://user@www.example.com:8443/shop/cart.html",
    "https://www.example.com/images/photo%20album/summer.jpg",
};

// Deduces the table's length from the array, so adding a value needs no other change. One
// iteration goes through the whole table, and counting its values as items makes the rate one per
// value, whatever the step answers.
template <size_t count, class Step>
void each_value(benchmark::State& state, const std::string_view (&values)[count], Step step)
{
    for (auto _ : state) {
        for (std::string_view value : values)
            benchmark::DoNotOptimize(step(value));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}

void parse_lastmod(benchmark::State& state)
{
    each_value(state, lastmod_values, [](std::string_view value) { return quillmere::parse_lastmod(value); });
}

void url_to_path(benchmark::State& state)
{
    each_value(state, urls, [](std::string_view value) { return quillmere::url_to_path(value); });
}

BENCHMARK(parse_lastmod);
BENCHMARK(url_to_path);

int peak_memory_child(const char* sitemap_path, const char* folder_path)
{
    PeakMemory peak;
    // A high-water mark only rises, so the first reading has to come before the run, in a process
    // that has done nothing else yet.
    peak.before = resident_high_water_mark();
    RunHooks hooks;
    hooks.now = fixed_now;
    RecordingReporter reporter;
    if (update_sitemap(sitemap_path, folder_path, reporter, hooks) != RunOutcome::saved)
        return 1;
    peak.after = resident_high_water_mark();
    print_peak_memory(peak);
    return 0;
}

std::string step_name(std::string_view step, size_t entries) { return std::string(step) + "/" + std::to_string(entries); }

struct Row {
    const char* label;
    const char* step;
    const char* floor_step;  // what the ratio is taken to; null for none
};

void print_row(const MedianTimes& times, const Row& row)
{
    std::printf("| %s |", row.label);
    // Zero stands for a step without a measurement, as after a run with a filter. The last column
    // needs both values above zero, which also keeps the division from a zero divisor.
    double at[2] = {0, 0};
    const size_t sizes[2] = {small_site, large_site};
    for (int i = 0; i < 2; ++i) {
        const auto time = times.seconds(step_name(row.step, sizes[i]));
        const auto floor = row.floor_step ? times.seconds(step_name(row.floor_step, sizes[i])) : std::nullopt;
        at[i] = time.value_or(0);
        std::printf(" %s | %s |", time ? duration_text(*time).c_str() : "–",
                    time && floor ? ratio_text(*time / *floor).c_str() : "");
    }
    // With 20 ms at the small size and 210 ms at the large one the ratio is 10.5, close to the
    // tenfold growth of the entries.
    std::printf(" %s |\n", at[0] > 0 && at[1] > 0 ? ratio_text(at[1] / at[0]).c_str() : "–");
}

void print_summary(const MedianTimes& times)
{
    std::printf("### Core on a generated site, medians measured side by side\n\n");
    std::printf("| step | N = 5,000 | ratio | N = 50,000 | ratio | 50,000 / 5,000 |\n");
    std::printf("|---|---:|---:|---:|---:|---:|\n");
    const Row rows[] = {
        {"whole update run (ratio to the floor)", "update_run", "floor_all"},
        {"read_document (ratio to expat alone)", "read_document", "floor_parse"},
        {"write_document (ratio to writing alone)", "write_document", "floor_write"},
        {"floor: expat + stat + write", "floor_all", nullptr},
        {"floor part: expat, handlers do nothing", "floor_parse", nullptr},
        {"floor part: one stat of each file", "floor_stat", nullptr},
        {"floor part: writing the same bytes", "floor_write", nullptr},
        {"the run's file look-ups: regular-file test and file time of each file", "file_lookups", "floor_stat"},
    };
    for (const Row& row : rows)
        print_row(times, row);

    std::printf("\n| value step | time per value |\n|---|---:|\n");
    for (const char* step : {"parse_lastmod", "url_to_path"}) {
        // The rate is in values per second, so its inverse is the time for one: 4,000,000 per
        // second are 0.25 microseconds. A zero rate is left out, as it has no inverse.
        if (const auto rate = times.items_per_second(step); rate && *rate > 0)
            std::printf("| %s | %s |\n", step, duration_text(1 / *rate).c_str());
    }
}

void print_peak_memory_table()
{
    std::printf("\n| whole update run | sitemap file | peak memory above baseline | ratio |\n");
    std::printf("|---|---:|---:|---:|\n");
    for (size_t entries : {small_site, large_site}) {
        const GeneratedSite& site = site_of(entries);
        // Needs a fresh process because this one's peak already includes the benchmarks and the
        // generated sites.
        const PeakMemory peak =
            measure_in_child({std::string(peak_child_flag), site.sitemap_path(), site.folder_path()});
        const double file = static_cast<double>(site.sitemap_size());
        std::printf("| N = %s | %s | %s | %s |\n", entries == small_site ? "5,000" : "50,000", megabytes_text(file).c_str(),
                    megabytes_text(static_cast<double>(peak.growth())).c_str(),
                    ratio_text(static_cast<double>(peak.growth()) / file).c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before Initialize and the argument check, which would reject the flag. The count
    // of four is the program's name, the flag and the two paths.
    if (argc == 4 && argv[1] == peak_child_flag)
        return peak_memory_child(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    print_summary(times);
    print_peak_memory_table();
    benchmark::Shutdown();
    return 0;
}
