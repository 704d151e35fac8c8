// Whether a path names a device, a FIFO or a socket rather than a file or a
// folder: a file put in its place would take it away from whatever uses it.
#pragma once

#include <string>
#include <string_view>

namespace quillmere {

// "a device", "a FIFO" or "a socket", symbolic links followed; empty for a
// regular file, a folder, or a path the file system cannot answer for.
std::string_view device_file_kind(const std::string& path);

}  // namespace quillmere
