/*
 * Trims Unicode white space from both ends of a UTF-8 string and returns a view into the caller's
 * own bytes. The front is decoded forwards and the back is probed backwards, one code point at a
 * time. Either side stops at the first code point that is not white space and at malformed bytes,
 * which therefore stay in the result.
 */
#include "white_space.h"

#include <optional>

namespace quillmere {

bool is_white_space(char32_t c)
{
    if (c <= 0x7F)
        return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
    switch (c) {
    case 0x0085: case 0x00A0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

namespace {

// Every white-space code point is at most three bytes long in UTF-8, so only
// well-formed sequences of one to three bytes need decoding here.
std::optional<char32_t> decode_at(std::string_view s, size_t i, size_t& length)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        length = 1;
        return b0;
    }
    auto continuation = [&](size_t k) { return k < s.size() && (byte(k) & 0xC0) == 0x80; };
    if (b0 >= 0xC2 && b0 <= 0xDF && continuation(i + 1)) {
        length = 2;
        return char32_t(b0 & 0x1F) << 6 | (byte(i + 1) & 0x3F);
    }
    if ((b0 & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
        char32_t c = char32_t(b0 & 0x0F) << 12 | char32_t(byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F);
        if (c < 0x800)
            return std::nullopt;  // overlong
        length = 3;
        return c;
    }
    return std::nullopt;
}

// Length of the white-space code point that ends at `end`, or 0.
size_t white_space_before(std::string_view s, size_t end)
{
    // Tries the shortest ending first. For U+3000 (E3 80 80), lengths 1 and 2 start on a
    // continuation byte and decode to nothing, then length 3 matches. The check on decoded rejects
    // "a" followed by a stray 80, where length 2 decodes only the "a".
    for (size_t length = 1; length <= 3 && length <= end; ++length) {
        size_t decoded = 0;
        auto c = decode_at(s, end - length, decoded);
        if (c && decoded == length)
            return is_white_space(*c) ? length : 0;
    }
    return 0;
}

}  // namespace

std::string_view strip(std::string_view s)
{
    size_t begin = 0;
    while (begin < s.size()) {
        size_t length = 0;
        auto c = decode_at(s, begin, length);
        if (!c || !is_white_space(*c))
            break;
        begin += length;
    }
    size_t end = s.size();
    // An all-blank string has begin at its end already, so this loop is skipped and the result is
    // empty.
    while (end > begin) {
        size_t length = white_space_before(s, end);
        if (length == 0)
            break;
        end -= length;
    }
    return s.substr(begin, end - begin);
}

}  // namespace quillmere
