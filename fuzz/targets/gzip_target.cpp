// | input | a compressed sitemap's bytes, and also plain bytes to compress |
#include "fuzz_checks.h"
#include "targets/fuzz_targets.h"

#include "xml/gzip.h"
#include "xml/xml_reader.h"

#include <optional>
#include <string>

namespace quillmere::fuzz {

namespace {

constexpr size_t largest = 1 << 20;

std::optional<std::string> inflated(std::string_view input, size_t limit)
{
    try {
        return gunzip(input, limit, "input");
    } catch (const ReadFailure& failure) {
        require_reason_line(failure.reason());
        return std::nullopt;
    }
}

std::string compressed(std::string_view bytes)
{
    StringSink out;
    GzipSink sink(out);
    sink.write(bytes);
    sink.finish();
    return out.bytes;
}

}  // namespace

void run_gzip(std::string_view input)
{
    const std::string again = compressed(input);
    require(starts_gzip(again), "a compressed copy without gzip's magic number");
    require(inflated(again, largest) == std::string(input), "compressing and inflating changes the bytes");

    const std::optional<std::string> content = inflated(input, largest);
    if (!content)
        return;
    require(content->size() <= largest, "inflated past the bound");
    // The bound holds to the byte: exactly the content's size passes, one
    // byte less does not.
    require(inflated(input, content->size()) == content, "a bound of the content's own size refuses it");
    if (!content->empty())
        require(!inflated(input, content->size() - 1), "a bound one byte short lets the content through");
}

}  // namespace quillmere::fuzz
