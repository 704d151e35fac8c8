/*
 * Gathers small writes in a buffer of 65,536 bytes and passes it to the sink when the next piece
 * does not fit. The constructor builds one escape table for text and one for attribute values, and
 * from each a table of flags; the scan uses the flags to find the next byte to replace, and the
 * stretches between go through put unchanged. Destruction does not flush, so the owner must call
 * flush after the last put.
 */
#include "xml/xml_output.h"

namespace quillmere {

namespace {

constexpr size_t buffer_size = size_t{1} << 16;

XmlOutput::EscapeTable text_escapes(std::string_view line_end)
{
    XmlOutput::EscapeTable table{};
    table['&'] = "&amp;";
    table['<'] = "&lt;";
    table['>'] = "&gt;";
    table['\r'] = "&#13;";
    // With LF the entry stays empty, so a newline is ordinary text and does not interrupt the
    // scan.
    if (line_end != "\n")
        table['\n'] = line_end;
    return table;
}

XmlOutput::EscapeTable attribute_escapes()
{
    XmlOutput::EscapeTable table{};
    table['&'] = "&amp;";
    table['<'] = "&lt;";
    table['>'] = "&gt;";
    table['"'] = "&quot;";
    table['\r'] = "&#13;";
    // A parser turns a literal line break or tab in an attribute value into a space; references
    // survive the reading.
    table['\n'] = "&#10;";
    table['\t'] = "&#09;";
    return table;
}

XmlOutput::SpecialBytes special_bytes(const XmlOutput::EscapeTable& escapes)
{
    XmlOutput::SpecialBytes special{};
    for (size_t byte = 0; byte < escapes.size(); ++byte)
        special[byte] = !escapes[byte].empty();
    return special;
}

// Where the next byte with an escape is, or end. Most text has none, so
// eight bytes are looked at in one step.
const char* next_special(const char* at, const char* end, const XmlOutput::SpecialBytes& special)
{
    const auto is_special = [&](const char* c) { return special[static_cast<unsigned char>(*c)]; };
    // The single | tests all eight bytes without a branch between them; the loop below then finds
    // which one it was, or handles the last few.
    while (end - at >= 8
           && !(is_special(at) | is_special(at + 1) | is_special(at + 2) | is_special(at + 3) | is_special(at + 4)
                | is_special(at + 5) | is_special(at + 6) | is_special(at + 7)))
        at += 8;
    while (at != end && !is_special(at))
        ++at;
    return at;
}

}  // namespace

XmlOutput::XmlOutput(ByteSink& sink, LineEnd line_end)
    : sink_(sink),
      line_end_(line_end == LineEnd::crlf ? "\r\n" : "\n"),
      text_escapes_(text_escapes(line_end_)),
      attribute_escapes_(attribute_escapes()),
      text_special_(special_bytes(text_escapes_)),
      attribute_special_(special_bytes(attribute_escapes_)),
      buffer_(std::make_unique_for_overwrite<char[]>(buffer_size)),
      free_(buffer_.get()),
      end_(buffer_.get() + buffer_size)
{
}

void XmlOutput::put_past_buffer(std::string_view bytes)
{
    flush();
    // After the flush the whole buffer is free, so any shorter piece is sure to fit.
    if (bytes.size() >= buffer_size) {
        sink_.write(bytes);
        return;
    }
    std::memcpy(free_, bytes.data(), bytes.size());
    free_ += bytes.size();
}

void XmlOutput::put_escaped(std::string_view text, const EscapeTable& escapes, const SpecialBytes& special)
{
    if (text.empty())
        return;
    const char* run = text.data();
    const char* const end = text.data() + text.size();
    // For "a<b" this puts "a", then "&lt;", and leaves run at "b" for the last put.
    for (const char* at = next_special(run, end, special); at != end; at = next_special(run, end, special)) {
        put(std::string_view(run, static_cast<size_t>(at - run)));
        put(escapes[static_cast<unsigned char>(*at)]);
        run = at + 1;
    }
    put(std::string_view(run, static_cast<size_t>(end - run)));
}

void XmlOutput::flush()
{
    if (free_ == buffer_.get())
        return;
    sink_.write(std::string_view(buffer_.get(), static_cast<size_t>(free_ - buffer_.get())));
    free_ = buffer_.get();
}

}  // namespace quillmere
