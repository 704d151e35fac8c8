// The one place where a URL's file meets the file system: whether a path
// names a regular file once every symbolic link is followed.
#pragma once

#include <string>

namespace quillmere {

// Anything the file system cannot answer is a no; none of its failures throws.
bool is_regular_file(const std::string& full_path);

}  // namespace quillmere
