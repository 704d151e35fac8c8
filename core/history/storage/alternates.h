// The object folders a repository reads: its own, then those its
// objects/info/alternates file lists (a clone made with --shared or
// --reference), and theirs in turn, read as git 2.39 reads them:
//
// | alternates | entry ("\n" entry)*, up to the file's first NUL             |
// | entry      | comment | quoted | path                                    |
// | comment    | "#" and the rest of its line                                |
// | quoted     | '"' text '"' with C escapes (\a \b \f \n \r \t \v \\ \" and |
// |            | three octal digits, the first 0-3): it may run over line    |
// |            | ends, and the one byte after its closing quote is passed    |
// |            | over; a line badly quoted is read as a path                 |
// | path       | the line as it stands, trailing white space and CR included |
//
// An entry is absolute, or relative to the real path of the objects folder
// whose file lists it, and names the folder its real path leads to; one
// that leads to no folder, or to a folder reached before (a list naming
// itself, a circle), names nothing. A folder's own list is read as soon as
// the folder is reached, before the rest of the list that named it; the
// repository's list and five below it are read, no deeper.
#pragma once

#include <string>
#include <vector>

namespace quillmere {

// UTF-8 paths: `objects` as given, then each folder reached as its real
// path, in the order git reaches them.
std::vector<std::string> object_folders(const std::string& objects);

}  // namespace quillmere
