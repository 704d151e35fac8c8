/*
 * Writes a document tree as XML in one walk, without recursion in this code. DocumentWriter
 * assigns prefixes before any output, then enter writes start tags and leave writes end tags and
 * tails as TreeWalk reaches each node. A stack of default namespaces, pushed by enter and popped
 * by leave, tells when an unprefixed name needs a new xmlns. The file overload runs the same
 * writer into a ReplacementFile and commits it last.
 */
#include "xml_writer.h"

#include "namespace_prefixes.h"
#include "prefix_table.h"
#include "replacement_file.h"
#include "tree_walk.h"
#include "xml_tree.h"

#include <vector>

namespace quillmere {

namespace {

class DocumentWriter {
public:
    DocumentWriter(const XmlTree& tree, uint32_t root, ByteSink& sink, LineEnd line_end)
        : tree_(tree), root_(root), prefixes_(assign_prefixes(tree, root, prefix_table())), out_(sink, line_end)
    {
        // Written names are cached by name number, with an empty string for one not built yet. The
        // vectors are not resized after this, so the references that element_name and
        // attribute_name return stay valid.
        element_names_.resize(tree.names.name_count());
        attribute_names_.resize(tree.names.name_count());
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
        // The last piece is still in XmlOutput's buffer when the walk ends.
        out_.flush();
    }

private:
    // enter and leave must use this same test, or a tag closed with " />" would also get an end
    // tag.
    bool is_empty(const XmlNode& node) const { return node.text.length == 0 && node.first_child == no_index; }

    void enter(uint32_t index)
    {
        const XmlNode& node = tree_.nodes[index];
        out_.put("<");
        out_.put(element_name(node.name));
        // Only the default namespace can change below the root: an unprefixed
        // name must be read back in the namespace it had.
        uint32_t in_scope = scoped_defaults_.empty() ? 0 : scoped_defaults_.back();
        const uint32_t namespace_id = tree_.names.name(node.name).namespace_id;
        const bool unprefixed = namespace_id == 0 || namespace_id == prefixes_.default_namespace;
        // The root's declarations come from the prefix table, so they are written once, here. If
        // the default is namespace 3 and the root is in namespace 0, root_default is 0 and the
        // default is left undeclared; a child in namespace 3 then differs from in_scope and
        // declares it itself.
        if (index == root_)
            in_scope = put_root_declarations(unprefixed ? namespace_id : prefixes_.default_namespace);
        if (unprefixed && namespace_id != in_scope) {
            put_declaration("", namespace_id);
            in_scope = namespace_id;
        }
        // One entry for each open element, empty ones included, because leave pops without a
        // condition. The children read it as their starting default.
        scoped_defaults_.push_back(in_scope);
        for (uint32_t a = node.first_attribute; a < tree_.attributes_end(index); ++a) {
            out_.put(" ");
            out_.put(attribute_name(tree_.attributes[a].name));
            out_.put("=\"");
            out_.put_attribute_value(tree_.attributes[a].value.view());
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
        scoped_defaults_.pop_back();
        if (!is_empty(node)) {
            out_.put("</");
            out_.put(element_name(node.name));
            out_.put(">");
        }
        // A tail is the text after the element's end tag, so it is written for empty elements too.
        out_.put_text(node.tail.view());
    }

    // Declares every prefix; the default namespace only where the root's own
    // name allows it. Returns the default namespace in force below the root.
    uint32_t put_root_declarations(uint32_t root_default)
    {
        for (const auto& [prefix, namespace_id] : prefixes_.declarations) {
            // An unprefixed root outside the default namespace must not carry that default, or its
            // own name would be read back in it.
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
        out_.put_attribute_value(tree_.names.namespace_uri(namespace_id));
        out_.put("\"");
    }

    const std::string& element_name(uint32_t name)
    {
        std::string& written = element_names_[name];
        if (written.empty())
            written = qualified(name, prefix_of(tree_.names.name(name).namespace_id));
        return written;
    }

    const std::string& attribute_name(uint32_t name)
    {
        std::string& written = attribute_names_[name];
        if (written.empty()) {
            const uint32_t namespace_id = tree_.names.name(name).namespace_id;
            // An unprefixed attribute is in no namespace, whatever xmlns says. An attribute in the
            // default namespace therefore needs a real prefix, although an element there is
            // written without one.
            written = qualified(name, namespace_id != 0 && namespace_id == prefixes_.default_namespace
                                          ? std::string_view(prefixes_.attribute_prefix_of_default)
                                          : prefix_of(namespace_id));
        }
        return written;
    }

    std::string_view prefix_of(uint32_t namespace_id) const
    {
        // Namespace 0 means no namespace and has no prefix. Any other number passed here must have
        // an entry from assign_prefixes, as it is dereferenced directly.
        return namespace_id == 0 ? std::string_view() : std::string_view(*prefixes_.prefixes[namespace_id]);
    }

    std::string qualified(uint32_t name, std::string_view prefix) const
    {
        const std::string& local_name = tree_.names.name(name).local_name;
        return prefix.empty() ? local_name : std::string(prefix) + ":" + local_name;
    }

    const XmlTree& tree_;
    uint32_t root_;
    NamespacePrefixes prefixes_;
    XmlOutput out_;
    std::vector<uint32_t> scoped_defaults_;
    std::vector<std::string> element_names_;
    std::vector<std::string> attribute_names_;
};

}  // namespace

void write_document(const SitemapDocument& document, ByteSink& sink, LineEnd line_end)
{
    const XmlElement root = document.root();
    // Checked before the writer is made, so a document without a root sends nothing to the sink.
    if (!root)
        throw WriteFailure("the document has no root element");
    DocumentWriter(document.tree(), root.index(), sink, line_end).write();
}

void write_document(const SitemapDocument& document, const std::string& save_path, LineEnd line_end)
{
    ReplacementFile file(save_path);
    write_document(document, file, line_end);
    // Reached only when the whole document was written; an exception from the line above skips it.
    file.commit();
}

}  // namespace quillmere
