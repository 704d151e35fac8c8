#include "platform/platform_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmere {

namespace {

// The system's calls would end the path at a NUL and reach another file.
bool holds_nul(const std::string& path) { return path.find('\0') != std::string::npos; }

#ifdef _WIN32
std::wstring wide(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

int open_path(const std::string& path, int flags)
{
    return _wopen(wide(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}
#else
int open_path(const std::string& path, int flags)
{
    return ::open(path.c_str(), flags | O_CLOEXEC, 0666);
}
#endif

}  // namespace

PlatformFile::PlatformFile(PlatformFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

PlatformFile& PlatformFile::operator=(PlatformFile&& other) noexcept
{
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

PlatformFile::~PlatformFile() { close(); }

int PlatformFile::open_for_reading(const std::string& path)
{
    if (holds_nul(path))
        return EINVAL;
    descriptor_ = open_path(path, O_RDONLY);
    return descriptor_ < 0 ? errno : 0;
}

int PlatformFile::create_new(const std::string& path)
{
    if (holds_nul(path))
        return EINVAL;
    descriptor_ = open_path(path, O_WRONLY | O_CREAT | O_EXCL);
    return descriptor_ < 0 ? errno : 0;
}

int PlatformFile::read_some(char* into, size_t size, size_t& count)
{
    for (;;) {
#ifdef _WIN32
        const int got = _read(descriptor_, into, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
#else
        const ssize_t got = ::read(descriptor_, into, size);
#endif
        if (got >= 0) {
            count = static_cast<size_t>(got);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

size_t PlatformFile::size_now() const
{
#ifdef _WIN32
    struct _stat64 status {};
    const bool known = _fstat64(descriptor_, &status) == 0;
#else
    struct stat status {};
    const bool known = ::fstat(descriptor_, &status) == 0;
#endif
    return known && status.st_size > 0 ? static_cast<size_t>(status.st_size) : 0;
}

int PlatformFile::write_all(std::string_view bytes)
{
    while (!bytes.empty()) {
#ifdef _WIN32
        const int put = _write(descriptor_, bytes.data(),
                               static_cast<unsigned>(bytes.size() < INT_MAX ? bytes.size() : INT_MAX));
#else
        const ssize_t put = ::write(descriptor_, bytes.data(), bytes.size());
#endif
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return 0;
}

int PlatformFile::close()
{
    if (descriptor_ < 0)
        return 0;
#ifdef _WIN32
    const int result = _close(std::exchange(descriptor_, -1));
#else
    const int result = ::close(std::exchange(descriptor_, -1));
#endif
    return result < 0 ? errno : 0;
}

int remove_file(const std::string& path)
{
#ifdef _WIN32
    return _wremove(wide(path).c_str()) < 0 ? errno : 0;
#else
    return std::remove(path.c_str()) < 0 ? errno : 0;
#endif
}

int replace_file(const std::string& from, const std::string& to)
{
    if (holds_nul(to))
        return EINVAL;
#ifdef _WIN32
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(wide(from)), std::filesystem::path(wide(to)), error);
    return error.value();
#else
    return std::rename(from.c_str(), to.c_str()) < 0 ? errno : 0;
#endif
}

}  // namespace quillmere
