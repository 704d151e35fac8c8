// One update run: read the chosen sitemap, bring each entry's lastmod up to
// the time of its file below the site folder, and save a dated copy (or the
// output the caller names) when anything changed. Every step is reported
// through a Reporter.
#pragma once

#include "lastmod/file_times.h"
#include "platform/local_time.h"
#include "run/reporter.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quillmere {

// How a run ended; the window ignores it, a command line turns it into an
// exit status. Only a check ends in would_update. A sitemap index can only
// be checked or saved in place: any other output is refused before its
// listed sitemaps are looked at (index_output_refused).
enum class RunOutcome {
    stopped_by_guard,
    read_failed,
    saved,
    nothing_to_update,
    save_failed,
    would_update,
    index_output_refused
};

enum class RunMode { update, check };

// What the chosen document turned out to be: a sitemap of url entries, a
// sitemap index of sitemap entries, or a document with neither.
enum class DocumentKind { sitemap, sitemap_index, no_entries };

// The counts of a finished pass, as the run's summary lines show them.
struct RunCounts {
    size_t checked = 0;
    size_t updated = 0;
    size_t missing = 0;
    size_t invalid_date = 0;
};

struct RunResult {
    RunOutcome outcome;
    RunCounts counts;
    DocumentKind kind = DocumentKind::sitemap;
};

struct RunHooks {
    LocalClock now = local_now;
    // Called after an entry's file has been found and before its time is
    // read, so tests can change the file system in between.
    std::function<void(std::string_view full_path)> file_found;
    // Where the found files' times come from; the file system when null.
    FileTimes* file_times = nullptr;
    // The file the updated document is saved as instead of a dated copy
    // beside the sitemap; it may be the sitemap itself. A file there is
    // replaced only by a complete new one, and only where it may be written.
    // It always receives the whole current sitemap: where no entry changed,
    // the sitemap's own bytes, unless it is the sitemap itself. A path that
    // ends in ".gz" is written compressed, and so is the sitemap itself
    // where it was compressed.
    std::string output_path = {};
    // When set, the document goes to it whole instead of into a file, and
    // output_path only names it in the log and the notice. It throws to fail
    // the save.
    std::function<void(std::string_view document)> output_stream = nullptr;
};

// The window's run: the chosen file is read as a plain XML document, and a
// sitemap index has no entries.
RunOutcome update_sitemap(const std::string& sitemap_path, const std::string& folder_path,
                          Reporter& reporter, const RunHooks& hooks = {});

// The same run with the same log lines and notices, but it never writes: where
// entries would be updated it ends after the pass, without the closing lines
// of a save, and leaves the summary to the caller.
RunResult check_sitemap(const std::string& sitemap_path, const std::string& folder_path,
                        Reporter& reporter, const RunHooks& hooks = {});

// The run for scripts: the sitemap may be gzip-compressed, and a sitemap
// index has each sitemap it lists below the folder run in turn, in place,
// with the index's lastmod of each brought up to the newest of its entries.
RunResult run_sitemap_file(const std::string& sitemap_path, const std::string& folder_path, Reporter& reporter,
                           const RunHooks& hooks, RunMode mode);

}  // namespace quillmere
