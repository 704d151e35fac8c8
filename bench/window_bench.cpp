// The status log in a window that is shown (offscreen unless a platform is
// chosen, such as xcb on a display server): the cost of one log line with its display flush in a log of
// 1,000 and of 50,000 lines, beside other ways of getting a line on screen,
// and a whole update run through the window beside the same run without one.
#include "generated_site.h"
#include "median_times.h"

#include "dialogs.h"
#include "log_line.h"
#include "main_window.h"
#include "sitemap_updater.h"
#include "run/update_run.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScrollBar>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace quillmere;
using namespace quillmere::bench;

constexpr int lines_measured = 200;
constexpr size_t run_entries = 5'000;

class SilentDialogs : public Dialogs {
public:
    QString open_sitemap(QWidget*) override { return {}; }
    QString choose_folder(QWidget*) override { return {}; }
    void notice(QWidget*, NoticeKind, const QString&, const QString&) override {}
};

// Lines as a run writes them: Japanese, symbols beyond the basic plane, paths.
std::string run_line(int i)
{
    const std::string path = "blog-" + std::to_string(i % 100) + "/page-" + std::to_string(i) + ".html";
    switch (i % 4) {
    case 0:
        return "✅ 更新: " + path + "  [2024-05-06T10:20:30+09:00 -> 2024-05-07T01:20:30Z]";
    case 1:
        return "🟢 最新です: " + path;
    case 2:
        return "⚠ ファイルが見つかりません: 日記-" + std::to_string(i % 100) + "/page-" + std::to_string(i) + ".html";
    default:
        return "ℹ <lastmod> が無かったため新規追加: https://www.example.com/" + path;
    }
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A main window as start-up builds it, shown, with `lines` lines in its log.
struct ShownWindow {
    QWidget window;
    SilentDialogs dialogs;
    std::unique_ptr<SitemapUpdater> updater;

    explicit ShownWindow(int lines)
    {
        prepare_main_window(window);
        updater = std::make_unique<SitemapUpdater>(&window, dialogs);
        QString text;
        for (int i = 0; i < lines; ++i)
            text += log_line(QTime(9, 5, 3), run_line(i));
        updater->status_text->setPlainText(text);
        window.show();
        settle();
        updater->status_text->scroll_to_end();
        settle();
    }
};

void flush_display()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

template <class AddLine>
void per_line(benchmark::State& state, AddLine add_line)
{
    ShownWindow shown(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state)
        add_line(*shown.updater, run_line(i++));
    state.SetItemsProcessed(state.iterations());
}

// What the program does: SitemapUpdater::log.
void log_with_flush(benchmark::State& state)
{
    per_line(state, [](SitemapUpdater& updater, const std::string& line) { updater.log(line); });
}

// The lower bound: the line goes into the text, nothing is drawn.
void append_without_flush(benchmark::State& state)
{
    per_line(state, [](SitemapUpdater& updater, const std::string& line) {
        updater.status_text->append_and_show_end(log_line(QTime::currentTime(), line));
    });
    settle();
}

// The same flush after redrawing the whole view, as the text area does for a
// line the layout does not know to be new.
void append_redrawing_view_with_flush(benchmark::State& state)
{
    per_line(state, [](SitemapUpdater& updater, const std::string& line) {
        updater.status_text->append_and_show_end(log_line(QTime::currentTime(), line));
        updater.status_text->viewport()->update();
        flush_display();
    });
}

// Posted events only (layout, update requests, queued calls): no window
// system events at all, so neither input nor expose nor pings.
void append_with_posted_events(benchmark::State& state)
{
    per_line(state, [](SitemapUpdater& updater, const std::string& line) {
        updater.status_text->append_and_show_end(log_line(QTime::currentTime(), line));
        QCoreApplication::sendPostedEvents();
    });
}

// Repainting the text area's viewport directly, skipping pending layout.
void append_with_viewport_repaint(benchmark::State& state)
{
    per_line(state, [](SitemapUpdater& updater, const std::string& line) {
        updater.status_text->append_and_show_end(log_line(QTime::currentTime(), line));
        updater.status_text->viewport()->repaint();
    });
}

void log_sizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1'000)->Arg(50'000)->Iterations(lines_measured)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

BENCHMARK(log_with_flush)->Apply(log_sizes);
BENCHMARK(append_without_flush)->Apply(log_sizes);
BENCHMARK(append_redrawing_view_with_flush)->Apply(log_sizes);
BENCHMARK(append_with_posted_events)->Apply(log_sizes);
BENCHMARK(append_with_viewport_repaint)->Apply(log_sizes);

const GeneratedSite& run_site()
{
    static GeneratedSite site(run_entries);
    return site;
}

template <class Run>
void timed_runs(benchmark::State& state, Run run)
{
    const GeneratedSite& site = run_site();
    for (auto _ : state) {
        ShownWindow shown(0);
        shown.updater->sitemap_path = site.sitemap_path();
        shown.updater->folder_path = site.folder_path();
        const auto start = std::chrono::steady_clock::now();
        run(*shown.updater);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

class CountingReporter : public Reporter {
public:
    size_t lines = 0;
    void log(std::string_view) override { ++lines; }
    void notice(NoticeKind, std::string_view, std::string_view) override {}
};

void update_run_in_window(benchmark::State& state)
{
    timed_runs(state, [](SitemapUpdater& updater) { updater.update_sitemap(); });
}

void update_run_without_window(benchmark::State& state)
{
    timed_runs(state, [](SitemapUpdater& updater) {
        CountingReporter reporter;
        quillmere::update_sitemap(updater.sitemap_path, updater.folder_path, reporter);
    });
}

BENCHMARK(update_run_in_window)->Arg(run_entries)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(update_run_without_window)->Arg(run_entries)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void print_summary(const MedianTimes& times)
{
    std::printf("### Status log in a shown 760 × 520 window on Qt's %s platform, median time per line\n\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("| way of adding a line | log of 1,000 lines | log of 50,000 lines |\n|---|---:|---:|\n");
    const std::pair<const char*, const char*> rows[] = {
        {"log (append, scroll, pending events without input)", "log_with_flush"},
        {"append and scroll, no flush (lower bound)", "append_without_flush"},
        {"append, whole view redrawn, same flush", "append_redrawing_view_with_flush"},
        {"append, posted events only", "append_with_posted_events"},
        {"append, repaint the viewport only", "append_with_viewport_repaint"},
    };
    for (const auto& [label, step] : rows) {
        const auto small = times.seconds(std::string(step) + "/1000");
        const auto large = times.seconds(std::string(step) + "/50000");
        std::printf("| %s | %s | %s |\n", label, small ? duration_text(*small).c_str() : "–",
                    large ? duration_text(*large).c_str() : "–");
    }
    const auto in_window = times.seconds("update_run_in_window/5000");
    const auto without = times.seconds("update_run_without_window/5000");
    if (in_window && without) {
        std::printf("\n| whole update run, N = 5,000 | time | ratio |\n|---|---:|---:|\n");
        std::printf("| without a window | %s | 1.00 × |\n", duration_text(*without).c_str());
        std::printf("| through the shown window | %s | %s |\n", duration_text(*in_window).c_str(),
                    ratio_text(*in_window / *without).c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int toolkit_argc = 1;
    QApplication application(toolkit_argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MedianTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    print_summary(times);
    benchmark::Shutdown();
    return 0;
}
