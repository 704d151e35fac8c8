#include "url/percent_decode.h"

#include "text/code_point.h"

#include <optional>

namespace quillmere {

namespace {

std::optional<int> hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

// Only "%" followed by two hex digits is an escape; any other "%" is kept
// and the characters after it are read on as usual.
std::string unescape_bytes(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    size_t i = 0;
    for (size_t percent; (percent = text.find('%', i)) != std::string_view::npos;) {
        bytes.append(text.substr(i, percent - i));
        auto high = percent + 2 < text.size() ? hex_value(text[percent + 1]) : std::nullopt;
        auto low = high ? hex_value(text[percent + 2]) : std::nullopt;
        if (low) {
            bytes += static_cast<char>(*high << 4 | *low);
            i = percent + 3;
        } else {
            bytes += '%';
            i = percent + 1;
        }
    }
    bytes.append(text.substr(i));
    return bytes;
}

// One U+FFFD for each maximal subpart of an ill-formed sequence, the
// replacement the Unicode Standard recommends.
std::string replace_ill_formed(std::string_view bytes)
{
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const CodePoint c = replacing_step_at(bytes, i);
        text.append(c.well_formed ? bytes.substr(i, c.length) : replacement);
        i += c.length;
    }
    return text;
}

}  // namespace

// Most URLs hold no escape and only well-formed UTF-8, and then the text is
// its own decoding.
std::string percent_decode(std::string_view text)
{
    std::string bytes = text.find('%') == std::string_view::npos ? std::string(text) : unescape_bytes(text);
    return is_well_formed_utf8(bytes) ? bytes : replace_ill_formed(bytes);
}

}  // namespace quillmere
