// The writer's output: bytes gathered in a large buffer and handed to the
// sink in big pieces, with the escapes for text and for attribute values.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace quillmere {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

// Keeps everything written to it: a document held whole in memory.
struct StringSink : ByteSink {
    void write(std::string_view more) override { bytes += more; }
    std::string bytes;
};

enum class LineEnd { lf, crlf };

inline constexpr LineEnd host_line_end = host_is_windows ? LineEnd::crlf : LineEnd::lf;

class XmlOutput {
public:
    XmlOutput(ByteSink& sink, LineEnd line_end);

    void put(std::string_view bytes)
    {
        if (bytes.size() > static_cast<size_t>(end_ - free_)) {
            put_past_buffer(bytes);
            return;
        }
        std::memcpy(free_, bytes.data(), bytes.size());
        free_ += bytes.size();
    }

    void put_line_end() { put(line_end_); }
    // Text and tails: markup characters escaped, LF as the line end, and CR as
    // a reference so that reading the copy does not turn it into a line break.
    void put_text(std::string_view text) { put_escaped(text, text_escapes_, text_special_); }
    // Attribute values and namespace names, inside double quotes.
    void put_attribute_value(std::string_view value) { put_escaped(value, attribute_escapes_, attribute_special_); }
    void flush();

    // For each byte the text that replaces it, or nothing where it stands for itself.
    using EscapeTable = std::array<std::string_view, 256>;
    // For each byte whether it has an escape.
    using SpecialBytes = std::array<bool, 256>;

private:
    void put_past_buffer(std::string_view bytes);
    void put_escaped(std::string_view text, const EscapeTable& escapes, const SpecialBytes& special);

    ByteSink& sink_;
    std::string_view line_end_;
    EscapeTable text_escapes_;
    EscapeTable attribute_escapes_;
    SpecialBytes text_special_;
    SpecialBytes attribute_special_;
    std::unique_ptr<char[]> buffer_;
    char* free_;
    char* end_;
};

}  // namespace quillmere
