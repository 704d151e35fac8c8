// The two sets of file-path rules the core knows, with the separators of
// each. Functions that depend on them take the rules as a parameter so that
// both sets run (and are tested) on any host.
#pragma once

#include <string_view>

#include "platform/host.h"

namespace quillmere {

enum class PathRules {
    posix,    // only "/" separates parts; it is the separator put in
    windows,  // "/" and "\" both separate parts; "\" is put in; "X:" names a drive
};

inline constexpr PathRules host_path_rules = host_is_windows ? PathRules::windows : PathRules::posix;

// Every character that separates the parts of a path.
constexpr std::string_view path_separators(PathRules rules) { return rules == PathRules::windows ? "/\\" : "/"; }

// The separator put in when parts are joined.
constexpr char separator_put_in(PathRules rules) { return rules == PathRules::windows ? '\\' : '/'; }

}  // namespace quillmere
