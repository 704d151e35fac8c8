// Whether a path names something that is neither a regular file nor a
// folder: a device, a FIFO or a socket, which a file put in its place would
// take away from whatever uses it.
#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// "a device", "a FIFO" or "a socket", symbolic links followed; empty for a
// regular file, a folder, or a path the file system cannot answer for.
std::string_view special_file_kind(const std::string& path);

}  // namespace quillmere
