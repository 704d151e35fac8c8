// The modification time of a file, as the whole-second instant in UTC that
// the update run compares with a lastmod value.
#pragma once

#include <string>

#include "lastmod/instant.h"

namespace quillmere {

// Follows symbolic links. Throws OtherFailure (never DateFormatFailure) when
// the file system cannot give the time or the time lies outside years 1..9999.
Instant file_time(const std::string& full_path);
// A symbolic link's own time rather than its target's; fails as file_time.
Instant link_time(const std::string& full_path);

}  // namespace quillmere
