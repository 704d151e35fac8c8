// Entity references the parser would let pass. Once a document type
// declaration names an external subset or refers to a parameter entity, the
// parser can no longer know every declaration, and in attribute values it
// drops a reference it cannot resolve without a word. Where references are
// looked for, in text the parser has already checked:
//   start tag          <e a="..&name;.." b='..'>    each "&" not before "#"
//   attribute list     <!ATTLIST e a CDATA "..">    the quoted default values
//   replacement text   ..&name;..                   each internal entity reached
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quillmere {

class UndeclaredEntities {
public:
    // An external entity has no replacement text.
    void declare(std::string_view name, std::optional<std::string_view> replacement_text);

    // The name of the first reference in `raw` that does not resolve, through
    // internal entities only, to text; or nothing when every one does.
    std::optional<std::string> first_unresolved(std::string_view raw) const;

    // The same over the default values in the attribute-list declarations of
    // a DTD's text, as the parser passed it on: comments, processing
    // instructions and entity declarations left out.
    std::optional<std::string> first_unresolved_default(std::string_view dtd_text) const;

private:
    std::unordered_map<std::string, std::optional<std::string>> declared_;
};

}  // namespace quillmere
