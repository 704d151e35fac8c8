// Written against the Windows API alone, which has the conversion; there is
// nothing to convert on other systems, where this file compiles to nothing.
#include "platform/wide_text.h"

#include "platform/system_reason.h"

#ifdef _WIN32

#include <windows.h>

#include <climits>

namespace quillmere {

// Converts in two passes: the first, without a buffer, measures the length, and the second fills
// the resized string. Lengths are passed explicitly, so no closing NUL is counted: the two bytes
// of "é" give a length of 1.
std::error_code to_wide(std::string_view utf8, std::wstring& wide)
{
    wide.clear();
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    // The call takes its length as an int, so the size is checked before the cast.
    if (utf8.size() > INT_MAX)
        return {ERROR_FILENAME_EXCED_RANGE, std::system_category()};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length == 0)
        return last_windows_error();
    wide.resize(static_cast<size_t>(length));
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length) != length)
        return last_windows_error();
    return {};
}

std::error_code to_utf8(std::wstring_view wide, std::string& utf8)
{
    utf8.clear();
    if (wide.empty())
        return {};
    if (wide.size() > INT_MAX)
        return {ERROR_FILENAME_EXCED_RANGE, std::system_category()};
    const int size = static_cast<int>(wide.size());
    // For CP_UTF8 the last two arguments, a default character and its flag, must be null or the
    // call fails.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length == 0)
        return last_windows_error();
    utf8.resize(static_cast<size_t>(length));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), length, nullptr, nullptr) !=
        length)
        return last_windows_error();
    return {};
}

}  // namespace quillmere

#endif
