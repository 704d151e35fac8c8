// The steps of an update run below its guard: reading the chosen file, and
// the pass over the entries of a sitemap once read, with the closing that
// follows it (the save where anything changed, the summary lines), every
// step reported.
#pragma once

#include "lastmod/file_times.h"
#include "run/reporter.h"
#include "run/update_run.h"
#include "xml/sitemap_file.h"

#include <optional>
#include <string>
#include <vector>

namespace quillmere {

// Logs that it reads; a failure is shown in an error notice and logged once
// that is closed, and gives nothing. A whole file is read plain or
// compressed, with its bytes kept; otherwise the file is an XML document.
std::optional<SitemapFile> read_for_run(const std::string& sitemap_path, Reporter& reporter, bool whole_file);

// The file each entry names, found or not, in the order of the entries.
std::vector<std::string> entry_files(const std::vector<XmlElement>& entries, const std::string& folder_path);

// The pass takes each file's time from `times`, which it asks for all of
// them at once where the source prefers that.
RunResult run_pass(SitemapFile& file, const std::string& sitemap_path, const std::string& folder_path,
                   Reporter& reporter, const RunHooks& hooks, RunMode mode, FileTimes& times);

}  // namespace quillmere
