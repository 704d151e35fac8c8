#include "url/percent_decode.h"

#include <unicode/utf8.h>

#include <cstdint>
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

// ICU's decoding macro consumes one maximal subpart of an ill-formed
// sequence per step and yields U+FFFD for it, which is exactly the
// replacement the Unicode Standard recommends.
std::string replace_ill_formed(std::string_view bytes)
{
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t length = bytes.size();
    std::string text;
    text.reserve(length);
    size_t i = 0;
    while (i < length) {
        const size_t start = i;
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, length, c);
        if (c == 0xFFFD)
            text += replacement;
        else
            text.append(bytes.substr(start, i - start));
    }
    return text;
}

bool is_well_formed(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t length = bytes.size();
    for (size_t i = 0; i < length;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

}  // namespace

// Most URLs hold no escape and only well-formed UTF-8, and then the text is
// its own decoding.
std::string percent_decode(std::string_view text)
{
    std::string bytes = text.find('%') == std::string_view::npos ? std::string(text) : unescape_bytes(text);
    return is_well_formed(bytes) ? bytes : replace_ill_formed(bytes);
}

}  // namespace quillmere
