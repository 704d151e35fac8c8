/*
 * One descriptor is owned from open to close, with -1 standing for none, and each failure is
 * returned as an error code rather than thrown. To replace a file, a new one is created
 * exclusively, may take over the old one's permissions while still open, is written and closed,
 * and is then moved over the old name. Reads and writes go through the C library on both systems,
 * so their errors are errno values, while some Windows calls report in the system category.
 */
#include "platform/platform_file.h"

#include "platform/system_reason.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <utility>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/wide_path.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmere {

namespace {

// The generic category is the one for errno values, which lets take_over_from compare an error
// with std::errc.
std::error_code c_library_error(int error_number) { return {error_number, std::generic_category()}; }

std::error_code last_c_library_error() { return c_library_error(errno); }

#ifdef _WIN32
// Sets descriptor to the open file's, or gives the error.
std::error_code open_path(const std::string& path, int flags, int& descriptor)
{
    std::wstring name;
    if (const std::error_code error = to_wide_path(path, name))
        return error;
    // Binary mode keeps line ends and Ctrl-Z as they are in the file; the other added flag keeps
    // child processes from inheriting the descriptor.
    descriptor = _wopen(name.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    return descriptor < 0 ? last_c_library_error() : std::error_code{};
}
#else
std::error_code open_path(const std::string& path, int flags, int& descriptor)
{
    // The mode counts only when a file is created, and the umask then narrows it: 0666 under umask
    // 022 gives 0644.
    descriptor = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    return descriptor < 0 ? last_c_library_error() : std::error_code{};
}
#endif

}  // namespace

bool holds_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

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

// An error from this close is lost, so a writer that must know of it calls close() itself first.
PlatformFile::~PlatformFile() { close(); }

std::error_code PlatformFile::open_for_reading(const std::string& path)
{
    if (holds_nul(path))
        return c_library_error(EINVAL);
    return open_path(path, O_RDONLY, descriptor_);
}

std::error_code PlatformFile::create_new(const std::string& path)
{
    if (holds_nul(path))
        return c_library_error(EINVAL);
    // With O_EXCL the test for an existing file and the creation are one step, so no other program
    // can slip a file in between.
    return open_path(path, O_WRONLY | O_CREAT | O_EXCL, descriptor_);
}

#ifdef _WIN32
std::error_code PlatformFile::take_over_from(const std::string& path)
{
    if (holds_nul(path))
        return c_library_error(EINVAL);
    std::wstring name;
    if (const std::error_code error = to_wide_path(path, name))
        return error;
    // The read-only attribute is read rather than left to the open below: it
    // binds every user, also where the file system under it would let one
    // write (Wine run as root).
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const std::error_code error = last_windows_error();
        // Only a missing file counts as free to take; a missing folder gives ERROR_PATH_NOT_FOUND
        // and is still reported.
        return error.value() == ERROR_FILE_NOT_FOUND ? std::error_code{} : error;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return {ERROR_ACCESS_DENIED, std::system_category()};
    // Opening for writing is refused for a file that another program holds
    // without sharing it.
    int target = -1;
    if (const std::error_code error = open_path(path, _O_WRONLY, target))
        return error;
    // The open was the whole test: without a truncating flag it leaves the old content untouched.
    _close(target);
    return {};
}
#else
std::error_code PlatformFile::take_over_from(const std::string& path)
{
    if (holds_nul(path))
        return c_library_error(EINVAL);
    // Non-blocking, so that a FIFO put here after the save looked (it refuses
    // one) is refused too, not waited on for a reader.
    int target = -1;
    const std::error_code error = open_path(path, O_WRONLY | O_NONBLOCK | O_NOCTTY, target);
    if (error)
        return error == std::errc::no_such_file_or_directory ? std::error_code{} : error;
    struct stat status {};
    const bool known = ::fstat(target, &status) == 0;
    // errno is read here because the close that follows may overwrite it.
    const std::error_code stat_error = known ? std::error_code{} : last_c_library_error();
    ::close(target);
    if (stat_error)
        return stat_error;
    // The mask drops the file type and keeps the permission bits, so 0100644 becomes 0644.
    // descriptor_ must already be open on the new file.
    return ::fchmod(descriptor_, status.st_mode & 07777) < 0 ? last_c_library_error() : std::error_code{};
}
#endif

std::error_code PlatformFile::read_some(char* into, size_t size, size_t& count)
{
    for (;;) {
#ifdef _WIN32
        // _read returns an int, so a request for 3,000,000,000 bytes is cut to 2,147,483,647; a
        // caller must go by count, not by size.
        const int got = _read(descriptor_, into, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
#else
        const ssize_t got = ::read(descriptor_, into, size);
#endif
        if (got >= 0) {
            // Fewer bytes than asked for is no error; for a size above zero, a count of 0 means
            // the end of the file. On failure count is left as it was.
            count = static_cast<size_t>(got);
            return {};
        }
        // A signal that arrives before any byte is read only restarts the call.
        if (errno != EINTR)
            return last_c_library_error();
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

std::error_code PlatformFile::write_all(std::string_view bytes)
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
            return last_c_library_error();
        }
        // A write may take only part: of 10 bytes with 4 taken, the next round offers the
        // remaining 6. After an error, the parts already written stay in the file.
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return {};
}

std::error_code PlatformFile::close()
{
    if (descriptor_ < 0)
        return {};
#ifdef _WIN32
    // The member becomes -1 before the result is known, so even a failed close is not repeated on
    // a number the system may have given to another file.
    const int result = _close(std::exchange(descriptor_, -1));
#else
    const int result = ::close(std::exchange(descriptor_, -1));
#endif
    return result < 0 ? last_c_library_error() : std::error_code{};
}

std::error_code remove_file(const std::string& path)
{
#ifdef _WIN32
    std::wstring name;
    if (const std::error_code error = to_wide_path(path, name))
        return error;
    return _wremove(name.c_str()) < 0 ? last_c_library_error() : std::error_code{};
#else
    return std::remove(path.c_str()) < 0 ? last_c_library_error() : std::error_code{};
#endif
}

// Both paths must lie on one file system: rename does not cross to another, and the Windows call
// is not given the flag that would permit a copy.
std::error_code replace_file(const std::string& from, const std::string& to)
{
    if (holds_nul(to))
        return c_library_error(EINVAL);
#ifdef _WIN32
    std::wstring from_name, to_name;
    if (const std::error_code error = to_wide_path(from, from_name))
        return error;
    if (const std::error_code error = to_wide_path(to, to_name))
        return error;
    // Write-through: the call returns once the move is on the disk.
    if (!MoveFileExW(from_name.c_str(), to_name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return last_windows_error();
    return {};
#else
    return std::rename(from.c_str(), to.c_str()) < 0 ? last_c_library_error() : std::error_code{};
#endif
}

}  // namespace quillmere
