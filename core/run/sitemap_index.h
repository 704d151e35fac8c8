// A sitemap index as one run: each sitemap it lists is found below the site
// folder by the same URL rules as a page and run as its own update, in
// order and in place; the index's lastmod of each is then brought up to the
// newest lastmod of that sitemap's entries, and the index is saved last.
#pragma once

#include "lastmod/file_times.h"
#include "run/reporter.h"
#include "run/update_run.h"
#include "xml/sitemap_file.h"

#include <string>

namespace quillmere {

bool is_sitemap_index(XmlElement root);

// Every listed sitemap is read before any is run, so that an index listing
// one twice or listing another index is refused, as a read failure, with
// nothing written. In update mode the index is saved over itself.
RunResult run_index(SitemapFile& index, const std::string& index_path, const std::string& folder_path,
                    Reporter& reporter, const RunHooks& hooks, RunMode mode, FileTimes& times);

}  // namespace quillmere
