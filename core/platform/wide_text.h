// UTF-8 paths in the form Windows' wide-character calls take them (UTF-16),
// and the texts those calls give back in UTF-8. The core holds every path and
// text in UTF-8; Windows code converts all through here, and only the
// Windows build defines it.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace quillmere {

// Fills `wide` and gives no error, or gives the system's error: text that is
// not well-formed UTF-8 names no file, so it is refused rather than repaired.
std::error_code to_wide(std::string_view utf8, std::wstring& wide);

// The same the other way: UTF-16 with an unpaired surrogate is refused.
std::error_code to_utf8(std::wstring_view wide, std::string& utf8);

}  // namespace quillmere
