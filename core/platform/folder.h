// Whether a path names a folder, for a front end that must refuse one where
// it expects a file before any run starts.
#pragma once

#include <string>

namespace quillmere {

// Follows symbolic links; anything the file system cannot answer is a no.
bool is_folder(const std::string& path);

}  // namespace quillmere
