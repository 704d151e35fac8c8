/*
 * Writes a tree as a UTF-8 document in one walk. DocumentWriter first has prefixes assigned and
 * composes the tags for each name id; the walk then calls enter and leave, which copy those tags
 * to the buffered output and add attributes, text and tails. Prefixes are declared on the root
 * alone, but the default namespace may change further down, so enter and leave keep a stack of the
 * one in force.
 */
#include "xml/xml_writer.h"

#include "xml/namespace_prefixes.h"
#include "xml/prefix_table.h"
#include "xml/replacement_file.h"
#include "xml/tree_walk.h"
#include "xml/xml_tree.h"

#include <vector>

namespace quillmere {

namespace {

// How one name is written: the qualified name as an element's and as an
// attribute's, and whether the element form leans on the default namespace.
struct WrittenName {
    std::string element;
    std::string attribute;
    std::string start_tag_opening;  // "<" and the element form
    // The whole tags of an element without attributes or declarations.
    std::string start_tag;
    std::string empty_element_tag;
    std::string end_tag;
    uint32_t namespace_id = 0;
    // Also true for a name in no namespace, which cannot carry a prefix.
    bool unprefixed = false;
};

class DocumentWriter {
public:
    DocumentWriter(const XmlTree& tree, uint32_t root, ByteSink& sink, LineEnd line_end, const PrefixTable& table)
        : tree_(tree), root_(root), prefixes_(assign_prefixes(tree, root, table)), out_(sink, line_end)
    {
        // Indexed by name id, so an element's tags are found without a search. The prefixes must
        // be assigned before this, as written_name reads them.
        names_.resize(tree.names.name_count());
        for (uint32_t id = 0; id < names_.size(); ++id) {
            names_[id] = written_name(id);
            WrittenName& name = names_[id];
            name.start_tag_opening = "<" + name.element;
            name.start_tag = name.start_tag_opening + ">";
            name.empty_element_tag = name.start_tag_opening + " />";
            name.end_tag = "</" + name.element + ">";
        }
    }

    void write()
    {
        out_.put("<?xml version='1.0' encoding='utf-8'?>");
        out_.put_line_end();
        TreeWalk walk(tree_, root_);
        while (walk.next()) {
            if (walk.entering())
                enter(walk.node());
            else
                leave(walk.node());
        }
        // The end of the document is still in the buffer and would otherwise never reach the sink.
        out_.flush();
    }

private:
    static bool is_empty(const XmlNode& node) { return node.text.length == 0 && node.first_child == no_index; }

    WrittenName written_name(uint32_t id) const
    {
        const QualifiedName& name = tree_.names.name(id);
        WrittenName written;
        written.namespace_id = name.namespace_id;
        if (name.namespace_id == 0) {
            written.element = written.attribute = name.local_name;
            written.unprefixed = true;
            return written;
        }
        // A name no element or attribute of this tree uses has no prefix.
        const std::optional<std::string>& prefix = prefixes_.prefixes[name.namespace_id];
        if (!prefix)
            return written;
        written.unprefixed = prefix->empty();
        written.element = qualified(*prefix, name.local_name);
        // A default namespace does not apply to attributes, so an attribute in it needs a real
        // prefix. If that prefix is "d", the element form of "kind" is "kind" and the attribute
        // form "d:kind".
        written.attribute = qualified(
            written.unprefixed ? prefixes_.attribute_prefix_of_default : *prefix, name.local_name);
        return written;
    }

    static std::string qualified(const std::string& prefix, const std::string& local_name)
    {
        return prefix.empty() ? local_name : prefix + ":" + local_name;
    }

    void enter(uint32_t index)
    {
        const XmlNode& node = tree_.nodes[index];
        const WrittenName& name = names_[node.name];
        // Only the default namespace can change below the root: an unprefixed
        // name must be read back in the namespace it had.
        uint32_t in_scope = scoped_defaults_.empty() ? 0 : scoped_defaults_.back();
        const uint32_t attributes_end = tree_.attributes_end(index);
        // A plain element has no attributes and needs no declaration, so its ready-made tag will
        // do. The root never counts as plain, because it carries the prefix declarations.
        const bool plain = index != root_ && attributes_end == node.first_attribute
                           && !(name.unprefixed && name.namespace_id != in_scope);
        if (plain) {
            // Pushed for empty elements too, since leave pops once for every element.
            scoped_defaults_.push_back(in_scope);
            if (is_empty(node)) {
                out_.put(name.empty_element_tag);
            } else {
                out_.put(name.start_tag);
                out_.put_text(node.text.view());
            }
            return;
        }
        out_.put(name.start_tag_opening);
        // For an unprefixed root this returns the root's own namespace, so the test below adds no
        // second declaration.
        if (index == root_)
            in_scope = put_root_declarations(name.unprefixed ? name.namespace_id : prefixes_.default_namespace);
        // Suppose the root is in no namespace and its child is an unprefixed name in namespace 2.
        // The scope is 0, so the child declares 2 and pushes it; a grandchild in namespace 2 is
        // then plain, while one in no namespace has to declare 0 again.
        if (name.unprefixed && name.namespace_id != in_scope) {
            put_declaration("", name.namespace_id);
            in_scope = name.namespace_id;
        }
        scoped_defaults_.push_back(in_scope);
        for (uint32_t a = node.first_attribute; a < attributes_end; ++a) {
            const XmlAttribute& attribute = tree_.attributes[a];
            out_.put(" ");
            out_.put(names_[attribute.name].attribute);
            out_.put("=\"");
            out_.put_attribute_value(attribute.value.view());
            out_.put("\"");
        }
        if (is_empty(node)) {
            out_.put(" />");
        } else {
            out_.put(">");
            out_.put_text(node.text.view());
        }
    }

    void leave(uint32_t index)
    {
        const XmlNode& node = tree_.nodes[index];
        // Back to the parent's default namespace, which the next sibling will find on top.
        scoped_defaults_.pop_back();
        // Must be the same test as in enter: an element written as a single empty tag has no end
        // tag.
        if (!is_empty(node))
            out_.put(names_[node.name].end_tag);
        // The tail follows the element's end, so it is written even when the element is empty.
        out_.put_text(node.tail.view());
    }

    // Declares every prefix; the default namespace only where the root's own
    // name allows it. Returns the default namespace in force below the root.
    uint32_t put_root_declarations(uint32_t root_default)
    {
        // An unprefixed root in no namespace would be read back in the default namespace if that
        // were declared here. It is left out then, and elements below declare it where they need
        // it.
        for (const auto& [prefix, namespace_id] : prefixes_.declarations) {
            if (!prefix.empty() || namespace_id == root_default)
                put_declaration(prefix, namespace_id);
        }
        return root_default;
    }

    void put_declaration(std::string_view prefix, uint32_t namespace_id)
    {
        out_.put(prefix.empty() ? " xmlns" : " xmlns:");
        out_.put(prefix);
        out_.put("=\"");
        // A namespace name is written as an attribute value, so it needs the same escapes.
        out_.put_attribute_value(tree_.names.namespace_uri(namespace_id));
        out_.put("\"");
    }

    const XmlTree& tree_;
    uint32_t root_;
    NamespacePrefixes prefixes_;
    XmlOutput out_;
    std::vector<WrittenName> names_;
    // One entry for each open element: the id of the default namespace inside it, 0 for none.
    std::vector<uint32_t> scoped_defaults_;
};

}  // namespace

void write_document(const SitemapDocument& document, ByteSink& sink, LineEnd line_end, const PrefixTable& prefixes)
{
    const XmlElement root = document.root();
    // Checked before the writer exists, so nothing has reached the sink when this throws.
    if (!root)
        throw WriteFailure("the document has no root element");
    DocumentWriter(document.tree(), root.index(), sink, line_end, prefixes).write();
}

void write_document(const SitemapDocument& document, const std::string& save_path, LineEnd line_end,
                    const PrefixTable& prefixes)
{
    ReplacementFile file(save_path);
    write_document(document, file, line_end, prefixes);
    // Reached only when the whole document has been written; an exception on the way skips the
    // commit.
    file.commit();
}

}  // namespace quillmere
