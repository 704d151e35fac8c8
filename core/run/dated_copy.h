// The path of the dated copy: "sitemap-YYYYMMDD-HHMMSS.xml" after the given
// local time, in the folder of the chosen sitemap.
#pragma once

#include "platform/path_rules.h"

#include <chrono>
#include <string>
#include <string_view>

namespace quillmere {

std::string dated_copy_path(std::string_view sitemap_path, std::chrono::local_seconds now,
                            PathRules rules = host_path_rules);

}  // namespace quillmere
