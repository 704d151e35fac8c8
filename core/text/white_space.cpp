/*
 * Tests code points for white space and trims it from both ends of UTF-8 text, returning a view
 * into the caller's bytes.
 */
#include "text/white_space.h"

#include "text/code_point.h"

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

bool is_white_space_point(const CodePoint& c) { return c.well_formed && is_white_space(c.value); }

}  // namespace

std::string_view strip(std::string_view s)
{
    size_t begin = 0;
    for (CodePoint c; begin < s.size() && is_white_space_point(c = code_point_at(s, begin));)
        begin += c.length;
    size_t end = s.size();
    // Stops at begin, so a text of nothing but white space gives an empty view and its bytes are
    // not taken off twice.
    for (CodePoint c; end > begin && is_white_space_point(c = code_point_before(s, end));)
        end -= c.length;
    return s.substr(begin, end - begin);
}

}  // namespace quillmere
