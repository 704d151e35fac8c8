/*
 * Holds the single table that maps namespaces to prefixes, searched row by row. Changing the
 * default namespace alters the shared table, so it affects only prefixes looked up afterwards.
 */
#include "xml/prefix_table.h"

#include <algorithm>

namespace quillmere {

namespace {

PrefixTable& the_prefix_table()
{
    static PrefixTable table;
    return table;
}

}  // namespace

PrefixTable::PrefixTable()
    : rows_{
          {std::string(xml_namespace), "xml"},
          {"http://www.w3.org/1999/xhtml", "html"},
          {"http://www.w3.org/1999/02/22-rdf-syntax-ns#", "rdf"},
          {"http://schemas.xmlsoap.org/wsdl/", "wsdl"},
          {"http://www.w3.org/2001/XMLSchema", "xs"},
          {"http://www.w3.org/2001/XMLSchema-instance", "xsi"},
          {"http://purl.org/dc/elements/1.1/", "dc"},
      }
{
}

// The view points into a row, so it must not be kept across a call to set_default_namespace.
std::optional<std::string_view> PrefixTable::prefix_for(std::string_view namespace_uri) const
{
    for (const auto& [uri, prefix] : rows_) {
        if (uri == namespace_uri)
            return prefix;
    }
    return std::nullopt;
}

void PrefixTable::set_default_namespace(std::string_view namespace_uri)
{
    // Removes the previous default as well as this namespace's own row, leaving one empty prefix
    // and one row per namespace. A former default then gets a generated prefix.
    std::erase_if(rows_, [&](const auto& row) { return row.second.empty() || row.first == namespace_uri; });
    rows_.emplace_back(namespace_uri, std::string());
}

const PrefixTable& prefix_table() { return the_prefix_table(); }

void set_default_namespace(std::string_view namespace_uri) { the_prefix_table().set_default_namespace(namespace_uri); }

}  // namespace quillmere
