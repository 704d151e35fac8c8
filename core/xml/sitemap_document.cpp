/*
 * Gives access to the element tree through handles made of a tree pointer and a node index.
 * Children are linked through first_child and next_sibling, with no_index ending a chain, and an
 * empty handle ending a caller's loop. Entries come from find_entries, their children from
 * find_child, and a missing lastmod is added with add_lastmod and then filled by set_text, both of
 * which change the shared tree in place.
 */
#include "xml/sitemap_document.h"

#include "failure.h"
#include "xml/xml_tree.h"

namespace quillmere {

namespace {

// A node's attributes lie side by side from first_attribute on. The index i is not checked here.
const XmlAttribute& attribute_at(const XmlTree& tree, uint32_t node, size_t i)
{
    return tree.attributes[tree.nodes[node].first_attribute + i];
}

}  // namespace

std::string_view XmlElement::namespace_uri() const
{
    if (!tree_)
        return {};
    const QualifiedName& name = tree_->names.name(tree_->nodes[index_].name);
    return tree_->names.namespace_uri(name.namespace_id);
}

std::string_view XmlElement::local_name() const
{
    if (!tree_)
        return {};
    return tree_->names.name(tree_->nodes[index_].name).local_name;
}

std::string_view XmlElement::text() const { return tree_ ? tree_->nodes[index_].text.view() : std::string_view(); }

std::string_view XmlElement::tail() const { return tree_ ? tree_->nodes[index_].tail.view() : std::string_view(); }

size_t XmlElement::attribute_count() const
{
    if (!tree_)
        return 0;
    return tree_->attributes_end(index_) - tree_->nodes[index_].first_attribute;
}

// Unlike the accessors above, the three attribute accessors need a real element and an i below
// attribute_count(), which is 0 for an empty handle.
std::string_view XmlElement::attribute_namespace_uri(size_t i) const
{
    const QualifiedName& name = tree_->names.name(attribute_at(*tree_, index_, i).name);
    return tree_->names.namespace_uri(name.namespace_id);
}

std::string_view XmlElement::attribute_local_name(size_t i) const
{
    return tree_->names.name(attribute_at(*tree_, index_, i).name).local_name;
}

std::string_view XmlElement::attribute_value(size_t i) const
{
    return attribute_at(*tree_, index_, i).value.view();
}

XmlElement XmlElement::first_child() const
{
    if (!tree_)
        return {};
    const uint32_t child = tree_->nodes[index_].first_child;
    return child == no_index ? XmlElement() : XmlElement(tree_, child);
}

XmlElement XmlElement::next_sibling() const
{
    if (!tree_)
        return {};
    const uint32_t sibling = tree_->nodes[index_].next_sibling;
    return sibling == no_index ? XmlElement() : XmlElement(tree_, sibling);
}

SitemapDocument::SitemapDocument(std::unique_ptr<XmlTree> tree) : tree_(std::move(tree)) {}
// The moves and the destructor are defined here because deleting the tree needs the complete
// XmlTree, which the header only declares.
SitemapDocument::SitemapDocument(SitemapDocument&&) noexcept = default;
SitemapDocument& SitemapDocument::operator=(SitemapDocument&&) noexcept = default;
SitemapDocument::~SitemapDocument() = default;

XmlElement SitemapDocument::root() const
{
    // Node 0 is the root. A document that was moved from has no tree and yields an empty handle.
    return tree_ && tree_->nodes.size() > 0 ? XmlElement(tree_.get(), 0) : XmlElement();
}

std::vector<XmlElement> find_entries(XmlElement root)
{
    std::vector<XmlElement> entries;
    if (!root)
        return entries;
    // The name is looked up once, so the loop compares plain ids. If the tree has no such name, no
    // child can match.
    const uint32_t url = root.tree()->names.find(sitemap_namespace, "url");
    if (url == no_index)
        return entries;
    for (XmlElement child = root.first_child(); child; child = child.next_sibling()) {
        if (root.tree()->nodes[child.index()].name == url)
            entries.push_back(child);
    }
    return entries;
}

XmlElement find_child(XmlElement element, std::string_view local_name)
{
    if (!element)
        return {};
    // An entry has a handful of children, so comparing their names costs
    // less than hashing the wanted one.
    const NameTable& names = element.tree()->names;
    for (XmlElement child = element.first_child(); child; child = child.next_sibling()) {
        const QualifiedName& name = names.name(element.tree()->nodes[child.index()].name);
        if (name.local_name == local_name && names.namespace_uri(name.namespace_id) == sitemap_namespace)
            return child;
    }
    return {};
}

XmlElement add_lastmod(XmlElement entry)
{
    if (!entry)
        throw Failure("no element to add a lastmod to");
    XmlTree& tree = *entry.tree();
    // no_index is reserved for "none", so a new node's index must stay below it.
    if (tree.nodes.size() >= no_index)
        throw Failure("too many elements");
    XmlNode node;
    node.name = tree.names.intern(sitemap_namespace, "lastmod");
    // The new element has no attributes, so its range starts at the end of the list.
    node.first_attribute = static_cast<uint32_t>(tree.attributes.size());
    const auto index = static_cast<uint32_t>(tree.nodes.size());
    // The node goes to the end of the storage wherever its entry is, so index order is no longer
    // document order. Only the links below place it in the tree.
    tree.nodes.push_back(node);

    XmlNode& parent = tree.nodes[entry.index()];
    if (parent.first_child == no_index) {
        parent.first_child = index;
    } else {
        // Nodes hold no link to their last child, so the chain is followed to its end. If the
        // children are 5 and 6 and the new index is 40, node 6 gets 40 as its next sibling.
        uint32_t last = parent.first_child;
        while (tree.nodes[last].next_sibling != no_index)
            last = tree.nodes[last].next_sibling;
        tree.nodes[last].next_sibling = index;
    }
    return XmlElement(&tree, index);
}

// The text is stored as a new span and the old bytes are left alone, so earlier views still read
// the old text. Storing fails only when the length exceeds the span's limit.
void set_text(XmlElement element, std::string_view text)
{
    if (!element)
        throw Failure("no element to set the text of");
    XmlTree& tree = *element.tree();
    if (!tree.texts.store(tree.nodes[element.index()].text, text))
        throw Failure("text too long");
}

}  // namespace quillmere
