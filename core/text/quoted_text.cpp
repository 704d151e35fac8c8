/*
 * Walks a text by code points and builds a quoted copy for messages, choosing the quote first and
 * escaping controls and undecodable bytes on the way. A backslash in the text is copied unchanged,
 * so the result is meant for reading.
 */
#include "text/quoted_text.h"

#include "text/code_point.h"

namespace quillmere {

namespace {

bool is_control(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Writes the low eight bits only, enough for a raw byte or a control up to 0x9F; U+0085 and a
// stray byte 0x85 both give \x85.
void append_hex_escape(std::string& out, unsigned value)
{
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(digits[value >> 4 & 0xF]);
    out.push_back(digits[value & 0xF]);
}

void append_control(std::string& out, char32_t c)
{
    switch (c) {
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    default: append_hex_escape(out, static_cast<unsigned>(c));
    }
}

char quote_for(std::string_view text)
{
    bool single = text.find('\'') != std::string_view::npos;
    bool double_ = text.find('"') != std::string_view::npos;
    return single && !double_ ? '"' : '\'';
}

}  // namespace

std::string quoted_text(std::string_view text)
{
    const char quote = quote_for(text);
    std::string out(1, quote);
    for (std::size_t at = 0; at < text.size();) {
        CodePoint c = code_point_at(text, at);
        if (!c.well_formed)
            append_hex_escape(out, static_cast<unsigned char>(text[at]));
        else if (is_control(c.value))
            append_control(out, c.value);
        else
            out.append(text.substr(at, c.length));
        at += c.length;
    }
    out.push_back(quote);
    return out;
}

}  // namespace quillmere
