// Writing a document as XML, byte for byte in one fixed form: the declaration
// line, then the root with every namespace declared on it, in UTF-8 with no
// byte-order mark and nothing after the root's end tag.
#pragma once

#include "failure.h"
#include "xml/prefix_table.h"
#include "xml/sitemap_document.h"
#include "xml/xml_output.h"

#include <string>

namespace quillmere {

class WriteFailure : public Failure {
public:
    using Failure::Failure;
};

// Namespaces get their prefixes from `prefixes`; the process-wide table is
// the one the update run sets up.
void write_document(const SitemapDocument& document, ByteSink& sink, LineEnd line_end = host_line_end,
                    const PrefixTable& prefixes = prefix_table());

// Writes into a new temporary file beside save_path and puts it in that
// place only once all of it is written, so a failed write leaves every
// existing file as it was.
void write_document(const SitemapDocument& document, const std::string& save_path,
                    LineEnd line_end = host_line_end, const PrefixTable& prefixes = prefix_table());

}  // namespace quillmere
