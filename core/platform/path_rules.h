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

// Tested character by character while a path is split, so a plain loop over
// the one or two separators rather than a search call per character.
constexpr bool is_path_separator(char c, PathRules rules)
{
    for (const char separator : path_separators(rules)) {
        if (c == separator)
            return true;
    }
    return false;
}

// The separator put in when parts are joined.
constexpr char separator_put_in(PathRules rules) { return rules == PathRules::windows ? '\\' : '/'; }

}  // namespace quillmere
