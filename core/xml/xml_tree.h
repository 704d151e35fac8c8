// The storage behind a sitemap document: every element in one chunked array
// linked by 32-bit indices, attributes in a side array, names interned once
// per document, and all character data in one arena. Handles index into it.
#pragma once

#include "xml/chunked_vector.h"
#include "xml/text_arena.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmere {

inline constexpr uint32_t no_index = std::numeric_limits<uint32_t>::max();

struct XmlNode {
    TextSpan text;
    TextSpan tail;
    uint32_t name = 0;
    uint32_t first_child = no_index;
    uint32_t next_sibling = no_index;
    // Attributes are only added while reading, in element order, so a node's
    // attributes run up to the next node's first_attribute.
    uint32_t first_attribute = 0;
};

struct XmlAttribute {
    TextSpan value;
    uint32_t name = 0;
};

struct QualifiedName {
    uint32_t namespace_id = 0;  // 0 is no namespace
    std::string local_name;
};

// Names as the reader meets them: a namespace, the separator, a local name;
// or a local name alone for a name in no namespace. The separator is a byte
// that never occurs in UTF-8, so it cannot clash with any namespace name.
inline constexpr char namespace_separator = '\xFF';

class NameTable {
public:
    NameTable();

    uint32_t intern(std::string_view joined_name);
    uint32_t intern(std::string_view namespace_uri, std::string_view local_name);
    // The id of a name already interned, or no_index.
    uint32_t find(std::string_view namespace_uri, std::string_view local_name) const;

    const QualifiedName& name(uint32_t id) const { return names_[id]; }
    std::string_view joined_name(uint32_t id) const { return joined_names_[id]; }
    std::string_view namespace_uri(uint32_t namespace_id) const { return namespaces_[namespace_id]; }
    size_t name_count() const { return names_.size(); }
    size_t namespace_count() const { return namespaces_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using IdMap = std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>>;

    uint32_t intern_namespace(std::string_view namespace_uri);

    IdMap name_ids_;
    IdMap namespace_ids_;
    // Deques keep each string where it is, so views of names stay valid.
    std::deque<QualifiedName> names_;
    std::deque<std::string> namespaces_;
    std::vector<std::string_view> joined_names_;  // the keys of name_ids_, by id
};

struct XmlTree {
    ChunkedVector<XmlNode> nodes;
    ChunkedVector<XmlAttribute, 10> attributes;
    NameTable names;
    TextArena texts;

    uint32_t attributes_end(uint32_t node) const
    {
        return node + 1 < nodes.size() ? nodes[node + 1].first_attribute
                                       : static_cast<uint32_t>(attributes.size());
    }
};

}  // namespace quillmere
