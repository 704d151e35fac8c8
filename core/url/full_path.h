// Joining a decoded URL path onto the site folder, from the text alone, under
// either set of path rules; a path that climbs out of the folder is refused.
#pragma once

#include "platform/path_rules.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// folder_path followed by the surviving parts of url_path, or nullopt when the
// path leads outside the folder. Works on the text alone. Throws Failure when
// folder_path is empty, since the parts would then hang off the root.
std::optional<std::string> full_path(std::string_view folder_path, std::string_view url_path,
                                     PathRules rules = host_path_rules);

}  // namespace quillmere
