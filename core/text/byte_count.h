// A size in a reason: whole mebibytes as "256 MiB", any other size in bytes.
#pragma once

#include <cstddef>
#include <string>

namespace quillmere {

std::string byte_count_text(size_t bytes);

}  // namespace quillmere
