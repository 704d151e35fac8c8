// What tests do differently on Windows and on POSIX systems: UTF-8 names to
// paths and back, symbolic links where the system lets them be made, and
// text in the line ends that the core writes on this host.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmere::testing {

// The core takes and gives paths in UTF-8; std::filesystem on Windows would
// read and write a narrow string in the ANSI code page instead.
std::filesystem::path path_of(std::string_view utf8);
std::string utf8_of(const std::filesystem::path& path);

// Makes `link` point to `target` (a folder link where the target is a
// folder). False where Windows refuses (it takes a privilege, and Wine has
// none to give); on POSIX systems a refusal throws like any other fault.
bool make_symlink(const std::filesystem::path& target, const std::filesystem::path& link);

inline constexpr std::string_view no_symlinks = "this system refuses to create symbolic links";

// Each LF as the line end the core writes on this host.
std::string with_host_line_ends(std::string_view text);

}  // namespace quillmere::testing
