// The object folders a repository reads: its own, then those its
// objects/info/alternates file lists (a clone made with --shared or
// --reference), and theirs in turn.
//
// | alternates | line*                                                      |
// | line       | "#" comment, or empty, or a folder of objects: absolute,   |
// |            | or relative to the objects folder whose file lists it      |
#pragma once

#include <string>
#include <vector>

namespace quillmere {

// UTF-8 paths, `objects` first, each folder once, at most five lists deep
// as git reads them. A line this reader does not take (a quoted path) is
// left out: whatever lies there libgit2 still finds, only more slowly.
std::vector<std::string> object_folders(const std::string& objects);

}  // namespace quillmere
