/*
 * Holds the checks that the fuzz targets share, each ending in require, which prints and aborts,
 * or in a plain yes or no.
 */
#include "fuzz_checks.h"

#include "text/code_point.h"

#include <cstdio>
#include <cstdlib>

namespace quillmere::fuzz {

void require(bool holds, std::string_view what)
{
    if (holds)
        return;
    // A string_view need not end in a zero byte, so its length is passed as the precision.
    std::fprintf(stderr, "broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

bool is_well_formed_utf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const CodePoint c = code_point_at(text, at);
        if (!c.well_formed)
            return false;
        // Steps over a whole code point, so a continuation byte is not tested as a start.
        at += c.length;
    }
    return true;
}

void require_reason_line(std::string_view reason)
{
    require(!reason.empty(), "a failure without a reason");
    require(reason.find_first_of("\r\n") == std::string_view::npos, "a reason of more than one line");
    require(is_well_formed_utf8(reason), "a reason that is not UTF-8");
}

}  // namespace quillmere::fuzz
