// UTF-8 paths in the form Windows' wide-character file calls take them. A
// path whose full form reaches MAX_PATH (260) characters, which those calls
// refuse, is made absolute and given the "\\?\" prefix that lifts the limit
// to about 32,767; only the Windows build defines it.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace quillmere {

// Fills `wide` and gives no error, or gives the system's error. A path that
// fits is passed on as it is written, so Windows reads it as it always has.
// A longer one reaches Windows in its full form: relative to the current
// folder where it was relative, with "." and ".." resolved and "/" made "\",
// which Windows does for a path only as long as it has no prefix.
std::error_code to_wide_path(std::string_view utf8, std::wstring& wide);

}  // namespace quillmere
