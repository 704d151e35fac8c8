/*
 * Gives each distinct name a small id, which is also its place in names_ and joined_names_. The
 * two-part forms of intern and find first build the joined key, so they meet the same entries as
 * the one-part form. Ids follow the order of first sight and stay fixed, since nothing is removed.
 */
#include "xml/xml_tree.h"

namespace quillmere {

namespace {

std::string joined(std::string_view namespace_uri, std::string_view local_name)
{
    if (namespace_uri.empty())
        return std::string(local_name);
    std::string name;
    name.reserve(namespace_uri.size() + 1 + local_name.size());
    name.append(namespace_uri).push_back(namespace_separator);
    name.append(local_name);
    return name;
}

}  // namespace

NameTable::NameTable()
{
    // Takes id 0 for no namespace before any name can be interned.
    namespace_ids_.emplace(std::string(), 0);
    namespaces_.emplace_back();
}

uint32_t NameTable::intern_namespace(std::string_view namespace_uri)
{
    if (auto found = namespace_ids_.find(namespace_uri); found != namespace_ids_.end())
        return found->second;
    const auto id = static_cast<uint32_t>(namespaces_.size());
    namespaces_.emplace_back(namespace_uri);
    namespace_ids_.emplace(std::string(namespace_uri), id);
    return id;
}

uint32_t NameTable::intern(std::string_view joined_name)
{
    if (auto found = name_ids_.find(joined_name); found != name_ids_.end())
        return found->second;
    const size_t split = joined_name.rfind(namespace_separator);
    const std::string_view namespace_uri =
        split == std::string_view::npos ? std::string_view() : joined_name.substr(0, split);
    const std::string_view local_name =
        split == std::string_view::npos ? joined_name : joined_name.substr(split + 1);
    const auto id = static_cast<uint32_t>(names_.size());
    names_.push_back(QualifiedName{intern_namespace(namespace_uri), std::string(local_name)});
    // The view refers to the key held in the map. An unordered_map does not move its elements when
    // it rehashes, so the view outlasts later insertions.
    joined_names_.push_back(name_ids_.emplace(std::string(joined_name), id).first->first);
    return id;
}

uint32_t NameTable::intern(std::string_view namespace_uri, std::string_view local_name)
{
    return intern(joined(namespace_uri, local_name));
}

uint32_t NameTable::find(std::string_view namespace_uri, std::string_view local_name) const
{
    const auto found = name_ids_.find(joined(namespace_uri, local_name));
    return found == name_ids_.end() ? no_index : found->second;
}

}  // namespace quillmere
