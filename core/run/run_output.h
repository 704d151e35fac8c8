// Where a run's result goes: a dated copy, the file the caller names or a
// stream, plain or gzip-compressed, and always whole: a file there is
// replaced only by a complete new one.
#pragma once

#include "run/update_run.h"
#include "xml/sitemap_document.h"

#include <string>
#include <string_view>

namespace quillmere {

// Whether a path names a compressed sitemap by its ending, as "sitemap.xml.gz".
bool names_compressed_file(std::string_view path);

// Throws Failure where the document cannot be written.
void save_document(const SitemapDocument& document, const std::string& save_path, const RunHooks& hooks,
                   bool compressed);

// The same for bytes that already are the current sitemap.
void save_bytes(std::string_view bytes, const std::string& save_path, const RunHooks& hooks, bool compressed);

}  // namespace quillmere
