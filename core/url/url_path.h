// From a sitemap entry's URL to the path it names relative to the site
// folder: the URL's still-encoded path and its decoded relative form.
#pragma once

#include "url/percent_decode.h"

#include <string>
#include <string_view>

namespace quillmere {

// The still-encoded path of a URL; may be empty. Never fails, whatever the bytes.
std::string url_path_of(std::string_view url);

// The URL's path relative to the site folder, decoded: never empty, never
// ending in "/" (an empty path or a final "/" stands for "index.html").
std::string url_to_path(std::string_view url);

}  // namespace quillmere
