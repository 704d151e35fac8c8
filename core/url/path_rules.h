// The two sets of file-path rules the core knows. Functions that depend on
// them take the rules as a parameter so that both sets run (and are tested)
// on any host.
#pragma once

namespace quillmere {

enum class PathRules {
    posix,    // only "/" separates parts; it is the separator put in
    windows,  // "/" and "\" both separate parts; "\" is put in; "X:" names a drive
};

#ifdef _WIN32
inline constexpr PathRules host_path_rules = PathRules::windows;
#else
inline constexpr PathRules host_path_rules = PathRules::posix;
#endif

}  // namespace quillmere
