/*
 * Finds the first entity reference that cannot be expanded to known text. declare() records the
 * entities, first_unresolved() follows references through their replacement texts, and
 * first_unresolved_default() applies that to quoted values in a DTD's attribute lists. Only
 * entities declared before a query count in it.
 */
#include "xml/undeclared_entities.h"

#include <algorithm>
#include <array>
#include <unordered_set>
#include <vector>

namespace quillmere {

namespace {

bool is_predefined(std::string_view name)
{
    static constexpr std::array<std::string_view, 5> names = {"lt", "gt", "amp", "apos", "quot"};
    for (std::string_view predefined : names) {
        if (name == predefined)
            return true;
    }
    return false;
}

// The names of the entity references in a text the parser has already
// tokenised: every "&" that does not start a character reference starts one.
std::vector<std::string_view> references_in(std::string_view text)
{
    std::vector<std::string_view> names;
    // The names are views into text. "&#38;&a;" yields only "a".
    for (size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const size_t end = text.find(';', at);
        if (end == std::string_view::npos)
            break;
        if (text.substr(at + 1, 1) != "#")
            names.push_back(text.substr(at + 1, end - at - 1));
    }
    return names;
}

}  // namespace

// A name without replacement text is stored too. It counts as unresolved, and a later declaration
// with text does not change that.
void UndeclaredEntities::declare(std::string_view name, std::optional<std::string_view> replacement_text)
{
    // The first declaration of a name is the binding one.
    declared_.try_emplace(std::string(name), replacement_text ? std::optional<std::string>(*replacement_text)
                                                              : std::nullopt);
}

std::optional<std::string> UndeclaredEntities::first_unresolved(std::string_view raw) const
{
    // A work list replaces recursion, so deep nesting costs no call stack. Each text is scanned to
    // its end before the replacements it refers to: with a as "&x;" and neither b nor x declared,
    // "&a;&b;" reports b.
    std::vector<std::string_view> pending = {raw};
    std::unordered_set<std::string_view> expanded;
    while (!pending.empty()) {
        const std::string_view text = pending.back();
        pending.pop_back();
        for (std::string_view name : references_in(text)) {
            if (is_predefined(name))
                continue;
            const auto found = declared_.find(std::string(name));
            if (found == declared_.end() || !found->second)
                return std::string(name);
            // Each entity is queued once, so a and b that refer to each other still come to an
            // end.
            if (expanded.insert(found->first).second)
                pending.push_back(*found->second);
        }
    }
    return std::nullopt;
}

std::optional<std::string> UndeclaredEntities::first_unresolved_default(std::string_view dtd_text) const
{
    constexpr std::string_view attribute_list = "<!ATTLIST";
    bool in_attribute_list = false;
    for (size_t at = 0; at < dtd_text.size(); ++at) {
        const char c = dtd_text[at];
        // Literals are skipped whole, inside and outside attribute lists, so a ">" within quotes
        // does not end the list.
        if (c == '"' || c == '\'') {
            // Without a closing quote, find gives npos and the literal runs to the end of the
            // text.
            const size_t end = std::min(dtd_text.find(c, at + 1), dtd_text.size());
            if (in_attribute_list) {
                // The piece still includes the opening quote, which cannot affect the search for
                // references.
                if (auto name = first_unresolved(dtd_text.substr(at, end - at)))
                    return name;
            }
            at = end;
        } else if (c == '>') {
            in_attribute_list = false;
        } else if (dtd_text.substr(at, attribute_list.size()) == attribute_list) {
            in_attribute_list = true;
        }
    }
    return std::nullopt;
}

}  // namespace quillmere
