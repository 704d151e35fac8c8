// The prefixes one written document uses: namespaces are met in document
// order (an element's name, then its attributes' names) and each gets the
// table's prefix or "ns" and the number of namespaces that had one before it.
#pragma once

#include "xml/prefix_table.h"
#include "xml/xml_tree.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmere {

struct NamespacePrefixes {
    // By namespace id; nothing for a namespace no name uses.
    std::vector<std::optional<std::string>> prefixes;
    // An unprefixed attribute is in no namespace, so attributes in the
    // namespace with the empty prefix need a prefix of their own.
    std::string attribute_prefix_of_default;
    uint32_t default_namespace = 0;  // 0 when no namespace has the empty prefix
    // Prefix and namespace id, in code-point order of prefix.
    std::vector<std::pair<std::string, uint32_t>> declarations;
};

NamespacePrefixes assign_prefixes(const XmlTree& tree, uint32_t root, const PrefixTable& table);

}  // namespace quillmere
