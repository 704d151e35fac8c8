// Whether two paths name one file, however each is written (./a and a, a
// link and its target, a hard link): an output that is the sitemap itself
// is left as it is where nothing changed.
#pragma once

#include <string>

namespace quillmere {

// Anything the file system cannot answer, a path that names nothing
// included, is a no.
bool same_file(const std::string& first, const std::string& second);

// The one path of an existing file, every link and "." or ".." resolved, by
// which many files are told apart at once; empty where the system cannot tell.
std::string canonical_path(const std::string& path);

}  // namespace quillmere
