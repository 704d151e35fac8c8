// Any bytes as a sitemap file: reading either fails with a one-line reason
// or gives a tree, and writing that tree (with either line end) and reading
// the copy gives the same tree again: names, attributes, texts and tails.
#include "failure.h"
#include "fuzz_checks.h"
#include "text/code_point.h"
#include "xml/prefix_table.h"
#include "xml/sitemap_document.h"
#include "xml/xml_reader.h"
#include "xml/xml_writer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace quillmere;
using quillmere::fuzz::require;

namespace {

// Compares one element and leaves its children to the caller. Names are compared as namespace URI
// and local name, since ids belong to one document's own name table.
void require_same_element(XmlElement a, XmlElement b)
{
    require(a.namespace_uri() == b.namespace_uri() && a.local_name() == b.local_name(), "a name changed");
    // Equal counts come first, so that every index in the loop is also valid for b. Attributes are
    // matched by position, so their order must survive too.
    require(a.attribute_count() == b.attribute_count(), "the attributes changed in number");
    for (std::size_t i = 0; i < a.attribute_count(); ++i) {
        require(a.attribute_namespace_uri(i) == b.attribute_namespace_uri(i) &&
                    a.attribute_local_name(i) == b.attribute_local_name(i),
                "an attribute's name changed");
        require(a.attribute_value(i) == b.attribute_value(i), "an attribute's value changed");
    }
    require(a.text() == b.text(), "a text changed");
    require(a.tail() == b.tail(), "a tail changed");
}

// Walks both trees side by side with a stack of pairs, since depth is unbounded.
void require_same_tree(XmlElement first, XmlElement second)
{
    std::vector<std::pair<XmlElement, XmlElement>> pending{{first, second}};
    while (!pending.empty()) {
        // Copied, not bound by reference: pop_back destroys the stored pair.
        const auto [a, b] = pending.back();
        pending.pop_back();
        require_same_element(a, b);
        XmlElement child_a = a.first_child();
        XmlElement child_b = b.first_child();
        for (; child_a && child_b; child_a = child_a.next_sibling(), child_b = child_b.next_sibling())
            pending.emplace_back(child_a, child_b);
        // The loop stops at the shorter list, so three children against two leaves child_a set and
        // fails here.
        require(!child_a && !child_b, "the children changed in number");
    }
}

// Gives nothing when the reader refuses the bytes with a Failure; any other exception escapes.
std::optional<SitemapDocument> read(std::string_view bytes)
{
    try {
        return parse_document(bytes);
    } catch (const Failure& failure) {
        fuzz::require_reason_line(failure.reason());
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const PrefixTable sitemap_prefixes = [] {
        PrefixTable table;
        table.set_default_namespace(sitemap_namespace);
        return table;
    }();
    const std::optional<SitemapDocument> document = read({reinterpret_cast<const char*>(data), size});
    if (!document)
        return 0;
    // XML parsing turns CRLF into LF, so both forms must read back alike: a text "a\nb" goes out
    // as "a\r\nb" in the second round and returns as "a\nb".
    for (LineEnd line_end : {LineEnd::lf, LineEnd::crlf}) {
        StringSink copy;
        write_document(*document, copy, line_end, sitemap_prefixes);
        require(is_well_formed_utf8(copy.bytes), "a copy that is not UTF-8");
        const std::optional<SitemapDocument> again = read(copy.bytes);
        // Refusing the input is allowed above, but refusing the writer's own output is a broken
        // check.
        require(again.has_value(), "the copy cannot be read back");
        require_same_tree(document->root(), again->root());
    }
    return 0;
}
