// The one place where a URL's file meets the file system: whether a path
// names a regular file once every symbolic link is followed.
#pragma once

#include <string_view>

namespace quillmere {

// Anything the file system cannot answer is a no; never throws.
bool is_regular_file(std::string_view full_path);

}  // namespace quillmere
