// The catalogue is compiled into the program (japanese_catalogue.cpp, made
// from po/ja.po by msgfmt at build time) and looked up here on every system,
// rather than through gettext: mingw-w64 has no libintl, and a catalogue
// beside the program would have to be found from wherever it is installed
// or built. The choice of language is gettext's (platform/user_language).
#include "translation.h"

#include "message_catalogue.h"
#include "platform/user_language.h"

#include <cstddef>
#include <span>
#include <utility>

extern const unsigned char japanese_catalogue[];
extern const std::size_t japanese_catalogue_size;

namespace quillmere::cli {

namespace {

std::string_view in_user_language(std::string_view english)
{
    static const bool japanese = user_language() == Language::japanese;
    static const MessageCatalogue catalogue(std::span(japanese_catalogue, japanese_catalogue_size));
    if (!japanese)
        return english;
    return catalogue.translation_of(english).value_or(english);
}

// "%N$s" at `at`: the value's number N, counted from 1, and the length of
// the placeholder; a length of 0 where none stands there.
std::pair<std::size_t, std::size_t> numbered_placeholder(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1, number = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        number = number * 10 + std::size_t(text[end++] - '0');
    if (end == at + 1 || text.substr(end, 2) != "$s")
        return {0, 0};
    return {number, end + 2 - at};
}

}  // namespace

std::string translated(std::string_view english) { return std::string(in_user_language(english)); }

std::string translated(std::string_view english, std::initializer_list<std::string_view> values)
{
    const std::string_view text = in_user_language(english);
    std::string filled;
    std::size_t next_value = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            filled += text[i];
            continue;
        }
        if (text.substr(i, 2) == "%s" && next_value < values.size()) {
            filled += values.begin()[next_value++];
            ++i;
            continue;
        }
        const auto [number, length] = numbered_placeholder(text, i);
        if (length != 0 && number >= 1 && number <= values.size()) {
            filled += values.begin()[number - 1];
            i += length - 1;
            continue;
        }
        filled += '%';
    }
    return filled;
}

}  // namespace quillmere::cli
