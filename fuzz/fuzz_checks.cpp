/*
 * Turns a false condition into a message on stderr and an abort.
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
    // The view need not end in a NUL, so its length bounds the print.
    std::fprintf(stderr, "broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void require_reason_line(std::string_view reason)
{
    // Tested separately, because an empty reason would pass both checks below.
    require(!reason.empty(), "a failure without a reason");
    require(reason.find_first_of("\r\n") == std::string_view::npos, "a reason of more than one line");
    require(is_well_formed_utf8(reason), "a reason that is not UTF-8");
}

}  // namespace quillmere::fuzz
