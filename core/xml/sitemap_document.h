// The sitemap held in memory: a tree of elements with namespace-qualified
// names, attributes, text and tail, read from one file and written as one
// copy. XmlElement is a small handle that stays valid as long as its document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace quillmere {

inline constexpr std::string_view sitemap_namespace = "http://www.sitemaps.org/schemas/sitemap/0.9";

struct XmlTree;

// Views returned by the accessors stay valid for the document's lifetime,
// also after set_text and add_lastmod. A handle to no element reads as an
// element with nothing in it.
class XmlElement {
public:
    XmlElement() = default;
    XmlElement(XmlTree* tree, uint32_t index) : tree_(tree), index_(index) {}

    explicit operator bool() const { return tree_ != nullptr; }
    friend bool operator==(const XmlElement&, const XmlElement&) = default;

    std::string_view namespace_uri() const;
    std::string_view local_name() const;
    std::string_view text() const;
    std::string_view tail() const;

    size_t attribute_count() const;
    std::string_view attribute_namespace_uri(size_t i) const;
    std::string_view attribute_local_name(size_t i) const;
    std::string_view attribute_value(size_t i) const;

    XmlElement first_child() const;
    XmlElement next_sibling() const;

    XmlTree* tree() const { return tree_; }
    uint32_t index() const { return index_; }

private:
    XmlTree* tree_ = nullptr;
    uint32_t index_ = 0;
};

class SitemapDocument {
public:
    explicit SitemapDocument(std::unique_ptr<XmlTree> tree);
    SitemapDocument(SitemapDocument&&) noexcept;
    SitemapDocument& operator=(SitemapDocument&&) noexcept;
    ~SitemapDocument();

    XmlElement root() const;
    const XmlTree& tree() const { return *tree_; }

private:
    std::unique_ptr<XmlTree> tree_;
};

// The root's children named url in the sitemap namespace, in document order.
std::vector<XmlElement> find_entries(XmlElement root);

// The first child named local_name in the sitemap namespace, or no element.
XmlElement find_child(XmlElement element, std::string_view local_name);

// Appends an empty lastmod in the sitemap namespace as the entry's last child.
XmlElement add_lastmod(XmlElement entry);

void set_text(XmlElement element, std::string_view text);

}  // namespace quillmere
