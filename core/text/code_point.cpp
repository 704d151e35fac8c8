// Written here rather than taken from ICU, whose stepping macros need its
// library, which cannot be had for every platform the core is built for.
#include "text/code_point.h"

#include <algorithm>
#include <cstdint>

namespace quillmere {

namespace {

// What a lead byte asks of the bytes after it: one row of the table.
struct Lead {
    std::size_t length;       // of the whole sequence; 0 when the byte leads none
    std::uint8_t second_low;  // the second byte's range; later ones are 80..BF
    std::uint8_t second_high;
};

Lead lead_of(std::uint8_t byte)
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2, 0x80, 0xBF};
    if (byte == 0xE0)
        return {3, 0xA0, 0xBF};
    if (byte == 0xED)
        return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {3, 0x80, 0xBF};
    if (byte == 0xF0)
        return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {4, 0x80, 0xBF};
    if (byte == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// On an ill-formed sequence the length is its maximal subpart.
CodePoint decode(std::string_view text, std::size_t at)
{
    const auto first = static_cast<std::uint8_t>(text[at]);
    if (first < 0x80)
        return {first, 1, true};
    const Lead lead = lead_of(first);
    if (lead.length == 0)
        return {0, 1, false};
    char32_t value = first & (0x7Fu >> lead.length);
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (at + i >= text.size())
            return {0, i, false};
        const auto byte = static_cast<std::uint8_t>(text[at + i]);
        const std::uint8_t low = i == 1 ? lead.second_low : 0x80;
        const std::uint8_t high = i == 1 ? lead.second_high : 0xBF;
        if (byte < low || byte > high)
            return {0, i, false};
        value = value << 6 | (byte & 0x3Fu);
    }
    return {value, lead.length, true};
}

}  // namespace

CodePoint code_point_at(std::string_view text, std::size_t at)
{
    const CodePoint c = decode(text, at);
    return c.well_formed ? c : CodePoint{0, 1, false};
}

// A lead byte is never a continuation byte, so at most one of the candidate
// starts gives a well-formed sequence that ends exactly at `end`.
CodePoint code_point_before(std::string_view text, std::size_t end)
{
    for (std::size_t length = 1; length <= std::min<std::size_t>(4, end); ++length) {
        const CodePoint c = decode(text.substr(0, end), end - length);
        if (c.well_formed && c.length == length)
            return c;
    }
    return {0, 1, false};
}

CodePoint replacing_step_at(std::string_view text, std::size_t at) { return decode(text, at); }

bool is_well_formed_utf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const CodePoint c = code_point_at(text, at);
        if (!c.well_formed)
            return false;
        at += c.length;
    }
    return true;
}

}  // namespace quillmere
