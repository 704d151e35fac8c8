// From a sitemap entry's URL to the file it names below the site folder: the
// URL's path, its decoded relative form, that path joined onto the folder
// (or refused when it climbs out), and the test for a regular file there.
#pragma once

#include "path_rules.h"
#include "percent_decode.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// The still-encoded path of a URL; may be empty. Never fails, whatever the bytes.
std::string url_path_of(std::string_view url);

// The URL's path relative to the site folder, decoded: never empty, never
// ending in "/" (an empty path or a final "/" stands for "index.html").
std::string url_to_path(std::string_view url);

// folder_path followed by the surviving parts of url_path, or nullopt when the
// path leads outside the folder. Works on the text alone. Throws Failure when
// folder_path is empty, since the parts would then hang off the root.
std::optional<std::string> full_path(std::string_view folder_path, std::string_view url_path,
                                     PathRules rules = host_path_rules);

// Whether full_path names a regular file once every symbolic link is
// followed. Anything the file system cannot answer is a no; never throws.
bool is_regular_file(std::string_view full_path);

}  // namespace quillmere
