// Paths as the core keeps them, UTF-8 in a std::string, to and from
// std::filesystem's paths, whose narrow form on Windows is the code page.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere {

std::filesystem::path path_of(std::string_view utf8);

std::string utf8_of(const std::u8string& text);
// With "/" between the parts, as git writes paths.
std::string utf8_of(const std::filesystem::path& path);

}  // namespace quillmere
