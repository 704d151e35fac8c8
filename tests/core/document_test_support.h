// Helpers shared by the document tests: fixture paths, a document written
// to a text, and a structural comparison of two trees.
#pragma once

#include "xml/sitemap_document.h"
#include "xml/xml_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quillmere::testing {

inline std::string fixture_path(const std::string& name)
{
    return std::string(QUILLMERE_FIXTURES) + "/document/" + name;
}

// The well-known prefixes with the sitemap namespace as the default one, as
// the update run writes; a fresh PrefixTable has no default namespace.
inline const PrefixTable& sitemap_prefixes()
{
    static const PrefixTable table = [] {
        PrefixTable sitemap;
        sitemap.set_default_namespace(sitemap_namespace);
        return sitemap;
    }();
    return table;
}

inline std::string written(const SitemapDocument& document, LineEnd line_end = LineEnd::lf,
                           const PrefixTable& prefixes = PrefixTable())
{
    StringSink sink;
    write_document(document, sink, line_end, prefixes);
    return sink.bytes;
}

// Walks both trees side by side, without recursion, and expects the same
// names, attributes, texts and tails everywhere.
inline void expect_same_tree(XmlElement a, XmlElement b)
{
    std::vector<std::pair<XmlElement, XmlElement>> pending = {{a, b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        ASSERT_EQ(bool(x), bool(y));
        if (!x)
            continue;
        ASSERT_EQ(x.namespace_uri(), y.namespace_uri());
        ASSERT_EQ(x.local_name(), y.local_name());
        ASSERT_EQ(x.text(), y.text()) << x.local_name();
        ASSERT_EQ(x.tail(), y.tail()) << x.local_name();
        ASSERT_EQ(x.attribute_count(), y.attribute_count()) << x.local_name();
        for (size_t i = 0; i < x.attribute_count(); ++i) {
            ASSERT_EQ(x.attribute_namespace_uri(i), y.attribute_namespace_uri(i));
            ASSERT_EQ(x.attribute_local_name(i), y.attribute_local_name(i));
            ASSERT_EQ(x.attribute_value(i), y.attribute_value(i));
        }
        pending.emplace_back(x.next_sibling(), y.next_sibling());
        pending.emplace_back(x.first_child(), y.first_child());
    }
}

}  // namespace quillmere::testing
