// Reasons for failures that the operating system reports: its description
// of the error with the error number, and the path where one is involved.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace quillmere {

// The error the last failed call of the Windows API left behind; Windows only.
std::error_code last_windows_error();

std::string system_reason(std::error_code error);
std::string system_reason(std::error_code error, std::string_view path);

}  // namespace quillmere
