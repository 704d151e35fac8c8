/*
 * Walks a subtree in document order, gives each namespace it meets a prefix, and stops early once
 * nothing further can change the result. The assigner first counts what there is to meet in the
 * whole tree, then the walk feeds it element and attribute names, and finish() sorts and moves the
 * result out, so it must be the last call.
 */
#include "xml/namespace_prefixes.h"

#include "xml/tree_walk.h"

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
        count_what_is_to_meet();
    }

    // Every name in the table is used by some element or attribute, so once
    // all namespaces and all attribute names have been met, the rest of the
    // tree can change nothing.
    bool all_met() const
    {
        return namespaces_met_ == namespaces_to_meet_ && attribute_names_to_meet_ == 0;
    }

    void meet_element(uint32_t name)
    {
        // The exchange returns the old flag, so a name repeated on thousands of elements is looked
        // up only once.
        if (!std::exchange(element_names_met_[name], char{1}))
            meet(tree_.names.name(name).namespace_id);
    }

    void meet_attribute(uint32_t name)
    {
        if (std::exchange(attribute_names_met_[name], char{1}))
            return;
        // The counter is unsigned and must drop once per distinct name; the early return above
        // keeps it from wrapping.
        --attribute_names_to_meet_;
        const uint32_t id = tree_.names.name(name).namespace_id;
        meet(id);
        // Declares the same namespace a second time under a generated prefix. If the default
        // namespace is the only declaration so far, its attributes get "ns1".
        if (id != 0 && result_.prefixes[id]->empty() && result_.attribute_prefix_of_default.empty())
            result_.attribute_prefix_of_default = declare(generated(), id);
    }

    NamespacePrefixes finish()
    {
        // Sorting has to wait until now only for the order, since generated() uses just the count.
        // The empty prefix comes first, and "ns10" comes before "ns2".
        std::sort(result_.declarations.begin(), result_.declarations.end());
        return std::move(result_);
    }

private:
    void count_what_is_to_meet()
    {
        std::vector<char> used(tree_.names.namespace_count());
        for (uint32_t name = 0; name < tree_.names.name_count(); ++name)
            used[tree_.names.name(name).namespace_id] = 1;
        // Starts at 1 because id 0 means no namespace, which meet() never counts.
        for (uint32_t id = 1; id < used.size(); ++id)
            namespaces_to_meet_ += used[id];
        std::vector<char> attribute_name(tree_.names.name_count());
        for (size_t a = 0; a < tree_.attributes.size(); ++a)
            attribute_name[tree_.attributes[a].name] = 1;
        for (char named : attribute_name)
            attribute_names_to_meet_ += named;
    }

    void meet(uint32_t id)
    {
        if (id == 0 || result_.prefixes[id])
            return;
        ++namespaces_met_;
        const std::string_view uri = tree_.names.namespace_uri(id);
        // The xml prefix is bound without a declaration, so it neither appears in the declarations
        // nor advances the generated numbers.
        if (uri == xml_namespace) {
            result_.prefixes[id] = "xml";
            return;
        }
        const std::optional<std::string_view> row = table_.prefix_for(uri);
        result_.prefixes[id] = declare(row ? std::string(*row) : generated(), id);
        if (result_.prefixes[id]->empty())
            result_.default_namespace = id;
    }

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
    size_t namespaces_to_meet_ = 0;
    size_t namespaces_met_ = 0;
    size_t attribute_names_to_meet_ = 0;
};

}  // namespace

NamespacePrefixes assign_prefixes(const XmlTree& tree, uint32_t root, const PrefixTable& table)
{
    PrefixAssigner assigner(tree, table);
    TreeWalk walk(tree, root);
    // The counts cover the whole tree, so for a smaller subtree all_met() may stay false and the
    // walk's own end stops the loop.
    while (!assigner.all_met() && walk.next()) {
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
