// Paths as the core keeps them, UTF-8 in a std::string, to and from
// std::filesystem's paths, whose narrow form on Windows is the code page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

std::filesystem::path path_of(std::string_view utf8);

// For bytes read from a file that may hold anything: the path, or none
// where this system's file calls cannot be given it (a NUL, which they
// would stop at; on Windows, bytes that are not UTF-8, which its wide
// names cannot hold).
std::optional<std::filesystem::path> system_path_of(std::string_view bytes);

std::string utf8_of(const std::u8string& text);
// With "/" between the parts, as git writes paths.
std::string utf8_of(const std::filesystem::path& path);

}  // namespace quillmere
