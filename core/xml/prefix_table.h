// The process-wide table of the prefixes that written documents give to
// well-known namespaces. A namespace without a row gets a generated prefix
// when it is written; the default namespace's row has the empty prefix.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere {

inline constexpr std::string_view xml_namespace = "http://www.w3.org/XML/1998/namespace";

class PrefixTable {
public:
    PrefixTable();

    std::optional<std::string_view> prefix_for(std::string_view namespace_uri) const;

    // Makes namespace_uri the one namespace written without a prefix.
    void set_default_namespace(std::string_view namespace_uri);

private:
    std::vector<std::pair<std::string, std::string>> rows_;  // namespace, prefix
};

const PrefixTable& prefix_table();

void set_default_namespace(std::string_view namespace_uri);

}  // namespace quillmere
