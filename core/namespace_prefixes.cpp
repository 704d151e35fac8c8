/*
 * Chooses a prefix for each namespace met in a subtree, and a second one for the default namespace
 * when an attribute needs it. assign_prefixes walks the tree and hands the element and attribute
 * names to a PrefixAssigner, which keeps the state of one run. The order of meeting decides the
 * generated prefixes, so the walk order is part of the result; finish then sorts the declarations
 * and gives the result away.
 */
#include "namespace_prefixes.h"

#include "tree_walk.h"

#include <algorithm>
#include <utility>

namespace quillmere {

namespace {

class PrefixAssigner {
public:
    PrefixAssigner(const XmlTree& tree, const PrefixTable& table) : tree_(tree), table_(table)
    {
        result_.prefixes.resize(tree.names.namespace_count());
        element_names_met_.resize(tree.names.name_count());
        attribute_names_met_.resize(tree.names.name_count());
    }

    void meet_element(uint32_t name)
    {
        if (!std::exchange(element_names_met_[name], char{1}))
            meet(tree_.names.name(name).namespace_id);
    }

    void meet_attribute(uint32_t name)
    {
        if (std::exchange(attribute_names_met_[name], char{1}))
            return;
        const uint32_t id = tree_.names.name(name).namespace_id;
        meet(id);
        // An attribute without a prefix is in no namespace, so one whose namespace was given the
        // empty prefix needs a second, generated prefix, declared once.
        if (id != 0 && result_.prefixes[id]->empty() && result_.attribute_prefix_of_default.empty())
            result_.attribute_prefix_of_default = declare(generated(), id);
    }

    NamespacePrefixes finish()
    {
        std::sort(result_.declarations.begin(), result_.declarations.end());
        return std::move(result_);
    }

private:
    void meet(uint32_t id)
    {
        if (id == 0 || result_.prefixes[id])
            return;
        const std::string_view uri = tree_.names.namespace_uri(id);
        // The xml prefix is bound by the XML standard itself, so it is used without a declaration.
        if (uri == xml_namespace) {
            result_.prefixes[id] = "xml";
            return;
        }
        const std::optional<std::string_view> row = table_.prefix_for(uri);
        result_.prefixes[id] = declare(row ? std::string(*row) : generated(), id);
        if (result_.prefixes[id]->empty())
            result_.default_namespace = id;
    }

    // Counts the declarations of table prefixes too: after two declarations the next generated
    // prefix is ns2, even if both came from the table.
    std::string generated() const { return "ns" + std::to_string(result_.declarations.size()); }

    std::string declare(std::string prefix, uint32_t id)
    {
        result_.declarations.emplace_back(prefix, id);
        return prefix;
    }

    const XmlTree& tree_;
    const PrefixTable& table_;
    NamespacePrefixes result_;
    std::vector<char> element_names_met_;
    std::vector<char> attribute_names_met_;
};

}  // namespace

NamespacePrefixes assign_prefixes(const XmlTree& tree, uint32_t root, const PrefixTable& table)
{
    PrefixAssigner assigner(tree, table);
    TreeWalk walk(tree, root);
    while (walk.next()) {
        if (!walk.entering())
            continue;
        const uint32_t node = walk.node();
        assigner.meet_element(tree.nodes[node].name);
        for (uint32_t a = tree.nodes[node].first_attribute; a < tree.attributes_end(node); ++a)
            assigner.meet_attribute(tree.attributes[a].name);
    }
    return assigner.finish();
}

}  // namespace quillmere
