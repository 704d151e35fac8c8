#include "console.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/wide_text.h"
#endif

namespace quillmere::cli {

namespace {

std::error_code write_bytes(std::FILE* stream, std::string_view bytes)
{
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    if (std::fflush(stream) == 0 && written)
        return {};
    // A stream that fails without saying why still fails.
    return {errno ? errno : EIO, std::generic_category()};
}

}  // namespace

#ifdef _WIN32

void prepare_console()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

namespace {

// A console takes text, not bytes; GetConsoleMode tells it from a file or a pipe.
bool write_to_console(std::FILE* stream, std::string_view utf8)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    std::wstring wide;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode) || to_wide(utf8, wide))
        return false;
    for (std::wstring_view rest = wide; !rest.empty();) {
        DWORD written = 0;
        if (!WriteConsoleW(handle, rest.data(), static_cast<DWORD>(rest.size()), &written, nullptr) || written == 0)
            return true;  // a console that takes nothing more has no other way to show it
        rest.remove_prefix(written);
    }
    return true;
}

}  // namespace

std::error_code write(std::FILE* stream, std::string_view utf8)
{
    std::fflush(stream);
    if (write_to_console(stream, utf8))
        return {};
    return write_bytes(stream, utf8);
}

#else

void prepare_console() {}

std::error_code write(std::FILE* stream, std::string_view utf8) { return write_bytes(stream, utf8); }

#endif

}  // namespace quillmere::cli
