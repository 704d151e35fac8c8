// The writer's output: bytes gathered in a large buffer and handed to the
// sink in big pieces, with the escapes for text and for attribute values.
#pragma once

#include <string>
#include <string_view>

namespace quillmere {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

enum class LineEnd { lf, crlf };

#ifdef _WIN32
inline constexpr LineEnd host_line_end = LineEnd::crlf;
#else
inline constexpr LineEnd host_line_end = LineEnd::lf;
#endif

class XmlOutput {
public:
    XmlOutput(ByteSink& sink, LineEnd line_end);

    void put(std::string_view bytes);
    void put_line_end();
    // Text and tails: markup characters escaped, LF as the line end, and CR as
    // a reference so that reading the copy does not turn it into a line break.
    void put_text(std::string_view text);
    // Attribute values and namespace names, inside double quotes.
    void put_attribute_value(std::string_view value);
    void flush();

private:
    ByteSink& sink_;
    std::string_view line_end_;
    std::string buffer_;
};

}  // namespace quillmere
