// Checks shared by the fuzz targets. A broken check aborts the process with
// a message, which libFuzzer reports as a crash and keeps the input for.
#pragma once

#include <string_view>

namespace quillmere::fuzz {

// Aborts with `what` when `holds` is false.
void require(bool holds, std::string_view what);

// One line of well-formed UTF-8, as every failure reason must be.
void require_reason_line(std::string_view reason);

}  // namespace quillmere::fuzz
