#include "text/code_point.h"

#include <algorithm>
#include <cstdint>

#include <unicode/utf8.h>

namespace quillmere {

CodePoint code_point_at(std::string_view text, std::size_t at)
{
    // A code point is at most four bytes long; decoding a short window keeps
    // the offsets within what ICU's int32_t indexes can hold.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + at);
    const auto window = static_cast<std::int32_t>(std::min<std::size_t>(4, text.size() - at));
    std::int32_t length = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, length, window, c);
    if (c < 0)
        return {0, 1, false};
    return {static_cast<char32_t>(c), static_cast<std::size_t>(length), true};
}

CodePoint code_point_before(std::string_view text, std::size_t end)
{
    const auto window = static_cast<std::int32_t>(std::min<std::size_t>(4, end));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + end - window);
    std::int32_t start = window;
    UChar32 c = 0;
    U8_PREV(bytes, 0, start, c);
    if (c < 0)
        return {0, 1, false};
    return {static_cast<char32_t>(c), static_cast<std::size_t>(window - start), true};
}

}  // namespace quillmere
