// A sitemap file read whole for quillmere-cli: plain or gzip-compressed, as
// sitemaps are published, within one bound on its size, with the bytes it
// holds kept so that a run with nothing to change can pass them on as they are.
#pragma once

#include "xml/sitemap_document.h"

#include <cstddef>
#include <string>

namespace quillmere {

// Five times what the sitemap protocol allows a sitemap (50 MB), for a plain
// file and for what a compressed one inflates to alike.
inline constexpr size_t max_sitemap_bytes = size_t{256} << 20;

struct SitemapFile {
    SitemapDocument document;
    // The document's own bytes, inflated where the file is compressed.
    std::string bytes;
    bool compressed = false;
};

// Throws ReadFailure as read_document does, and where the file or what it
// inflates to passes `limit` bytes.
SitemapFile read_sitemap_file(const std::string& path, size_t limit = max_sitemap_bytes);

}  // namespace quillmere
