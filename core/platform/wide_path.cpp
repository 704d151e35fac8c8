// Written against the Windows API alone; there is nothing to convert on
// other systems, where this file compiles to nothing.
#include "platform/wide_path.h"

#include "platform/system_reason.h"
#include "platform/wide_text.h"

#ifdef _WIN32

#include <windows.h>

namespace quillmere {

namespace {

constexpr std::wstring_view long_prefix = L"\\\\?\\";
constexpr std::wstring_view long_unc_prefix = L"\\\\?\\UNC\\";

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "X:\..." or "\\server\share\...": no current folder or drive is read.
bool is_fully_qualified(std::wstring_view path)
{
    if (path.size() >= 3 && path[1] == L':' && is_separator(path[2]))
        return true;
    return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
}

// The path as Windows itself reads it: against the current folder, with "."
// and ".." taken away and the separators made "\".
std::error_code full_path_of(const std::wstring& path, std::wstring& full)
{
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return last_windows_error();
    full.resize(needed);
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0)
        return last_windows_error();
    // The current folder changed between the two calls.
    if (length >= needed)
        return {ERROR_FILENAME_EXCED_RANGE, std::system_category()};
    full.resize(length);
    return {};
}

}  // namespace

std::error_code to_wide_path(std::string_view utf8, std::wstring& wide)
{
    if (const std::error_code error = to_wide(utf8, wide))
        return error;
    // Resolving never lengthens a fully qualified path, so a short one is
    // short in full as well and needs no call.
    if (wide.size() < MAX_PATH && is_fully_qualified(wide))
        return {};
    // Already in the system's own form ("\\?\", "\\.\"), which is never resolved.
    if (wide.size() >= 4 && is_separator(wide[0]) && is_separator(wide[1]) && (wide[2] == L'?' || wide[2] == L'.') &&
        is_separator(wide[3]))
        return {};
    std::wstring full;
    if (const std::error_code error = full_path_of(wide, full))
        return error;
    if (full.size() < MAX_PATH)
        return {};
    if (full.starts_with(L"\\\\"))
        wide = std::wstring(long_unc_prefix) + full.substr(2);
    else
        wide = std::wstring(long_prefix) + full;
    return {};
}

}  // namespace quillmere

#endif
