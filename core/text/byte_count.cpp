/*
 * Turns a byte count into text without rounding it.
 */
#include "text/byte_count.h"

namespace quillmere {

std::string byte_count_text(size_t bytes)
{
    constexpr size_t mebibyte = size_t{1} << 20;
    // Zero also divides evenly, so it gives "0 MiB".
    return bytes % mebibyte == 0 ? std::to_string(bytes / mebibyte) + " MiB" : std::to_string(bytes) + " bytes";
}

}  // namespace quillmere
