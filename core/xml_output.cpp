/*
 * Sends a document's bytes to a sink through a 64 KiB buffer, escaping markup on the way. Both
 * escaping methods look each byte up in a table built at compile time and pass the plain runs
 * between escapes to put in one piece. The caller must call flush at the end, since nothing else
 * hands over the last buffered bytes.
 */
#include "xml_output.h"

#include <array>

namespace quillmere {

namespace {

constexpr size_t buffer_size = size_t{1} << 16;

enum class Context { text, attribute };

// For each byte the text that replaces it, or nothing where it stands for itself.
using EscapeTable = std::array<std::string_view, 256>;

constexpr EscapeTable make_table(Context context)
{
    EscapeTable table{};
    table['&'] = "&amp;";
    table['<'] = "&lt;";
    table['>'] = "&gt;";
    table['\r'] = "&#13;";
    // An XML reader turns a literal tab or line break inside an attribute into a space, so these
    // are written as references here.
    if (context == Context::attribute) {
        table['"'] = "&quot;";
        table['\n'] = "&#10;";
        table['\t'] = "&#09;";
    }
    return table;
}

constexpr EscapeTable text_escapes = make_table(Context::text);
constexpr EscapeTable attribute_escapes = make_table(Context::attribute);

}  // namespace

XmlOutput::XmlOutput(ByteSink& sink, LineEnd line_end)
    : sink_(sink), line_end_(line_end == LineEnd::crlf ? "\r\n" : "\n")
{
    buffer_.reserve(buffer_size);
}

void XmlOutput::put(std::string_view bytes)
{
    // Flushing first keeps the order when a large piece goes straight to the sink, and keeps the
    // buffer within its reserved size.
    if (buffer_.size() + bytes.size() > buffer_size)
        flush();
    if (bytes.size() >= buffer_size)
        sink_.write(bytes);
    else
        buffer_.append(bytes);
}

void XmlOutput::put_line_end() { put(line_end_); }

void XmlOutput::put_text(std::string_view text)
{
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A plain char may be negative for bytes from 0x80 up, which would index outside the
        // table.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (text_escapes[byte].empty() && byte != '\n')
            continue;
        // For "a<b" this writes "a", then the escape; run moves to 2 and the last put writes "b".
        put(text.substr(run, i - run));
        if (byte == '\n')
            put(line_end_);
        else
            put(text_escapes[byte]);
        run = i + 1;
    }
    put(text.substr(run));
}

void XmlOutput::put_attribute_value(std::string_view value)
{
    size_t run = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string_view escape = attribute_escapes[static_cast<unsigned char>(value[i])];
        if (escape.empty())
            continue;
        put(value.substr(run, i - run));
        put(escape);
        run = i + 1;
    }
    put(value.substr(run));
}

void XmlOutput::flush()
{
    if (buffer_.empty())
        return;
    sink_.write(buffer_);
    buffer_.clear();
}

}  // namespace quillmere
