// Reasons for failures that the operating system reports: its description
// of the error with the error number, and the path where one is involved.
#pragma once

#include <string>
#include <string_view>

namespace quillmere {

std::string system_reason(int error_number);
std::string system_reason(int error_number, std::string_view path);

}  // namespace quillmere
