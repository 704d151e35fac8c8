/*
 * Copies one environment variable into a text of the caller's own; on Windows name and value are
 * converted to and from UTF-16 on the way.
 */
#include "platform/environment.h"

#include <cstdlib>

#ifdef _WIN32
#include "platform/wide_text.h"

#include <cwchar>
#endif

namespace quillmere {

#ifdef _WIN32
std::optional<std::string> environment_variable(const char* name)
{
    std::wstring wide_name;
    std::string value;
    if (to_wide(name, wide_name))
        return std::nullopt;
    const wchar_t* wide_value = _wgetenv(wide_name.c_str());
    if (wide_value == nullptr || to_utf8(wide_value, value))
        return std::nullopt;
    return value;
}
#else
std::optional<std::string> environment_variable(const char* name)
{
    const char* value = std::getenv(name);
    // std::string cannot be built from null, so an unset variable is caught first.
    return value ? std::optional<std::string>(value) : std::nullopt;
}
#endif

}  // namespace quillmere
