#include "platform/system_reason.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text.h"
#endif

namespace quillmere {

namespace {

#ifdef _WIN32
// Windows' own description, asked for in UTF-16 so that it arrives in UTF-8
// whatever the ANSI code page; it ends in a line break, which a one-line
// reason cannot hold.
std::string description(std::error_code error)
{
    if (error.category() != std::system_category())
        return error.message();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error.value()), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
        0, nullptr);
    std::wstring wide(text, length);
    LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
        wide.pop_back();
    std::string utf8;
    if (wide.empty() || to_utf8(wide, utf8))
        return "unknown error";
    return utf8;
}
#else
std::string description(std::error_code error) { return error.message(); }
#endif

}  // namespace

#ifdef _WIN32
std::error_code last_windows_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }
#endif

std::string system_reason(std::error_code error)
{
    return description(error) + " (error " + std::to_string(error.value()) + ")";
}

std::string system_reason(std::error_code error, std::string_view path)
{
    std::string reason = system_reason(error);
    reason.append(": ").append(path);
    return reason;
}

}  // namespace quillmere
