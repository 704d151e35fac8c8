// The process's environment variables in UTF-8 on every host: Windows keeps
// them in UTF-16, and its narrow getenv gives them in the ANSI code page,
// which cannot hold every path.
#pragma once

#include <optional>
#include <string>

namespace quillmere {

// None where the variable is not set; an empty text where it is set empty.
// A value that is not well-formed UTF-16 on Windows counts as not set.
std::optional<std::string> environment_variable(const char* name);

}  // namespace quillmere
