// quillmere-cli's own texts (its help, usage errors, refusals and warning) in
// the user's language: English as written in the code, Japanese from the
// catalogue po/ja.po. The run's log lines and notices are not among them:
// they read the same in every language.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillmere::cli {

// Marks a text kept in a constant for the catalogue; translated() looks it
// up where it is written out.
constexpr std::string_view translatable(std::string_view english) { return english; }

std::string translated(std::string_view english);

// With each "%s" of the text in turn, or "%N$s" in the translation, replaced
// by the values, so that a translation may put them in another order.
std::string translated(std::string_view english, std::initializer_list<std::string_view> values);

}  // namespace quillmere::cli
