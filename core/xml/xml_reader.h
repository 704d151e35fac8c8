// Reading a sitemap file into a document: one pass of the XML parser with
// namespaces over the file's bytes, building the tree as it goes. No external
// DTD or entity is ever fetched, and a reference that cannot be resolved fails.
#pragma once

#include "failure.h"
#include "xml/sitemap_document.h"

#include <string>
#include <string_view>

namespace quillmere {

class ReadFailure : public Failure {
public:
    using Failure::Failure;
};

SitemapDocument read_document(const std::string& path);

// The same reader over bytes already in memory.
SitemapDocument parse_document(std::string_view bytes);

}  // namespace quillmere
