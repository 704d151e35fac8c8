/*
 * A whole file is turned into a read-only view of its bytes, by one implementation for Windows and
 * one for POSIX systems. Opening drops the old view first, then asks for the size, maps that many
 * bytes and closes the file again, since the view lives on without it. Pointer and size are set
 * together or stay null and zero, so a failed open and an empty file both leave no bytes; only the
 * returned error tells them apart.
 */
#include "platform/mapped_file.h"

#include "platform/platform_file.h"
#include "platform/system_reason.h"

#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_path.h"
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillmere {

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        // The old view goes first, as its address is overwritten next; without the test above, a
        // self-move would unmap the very view it is to keep.
        unmap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() { unmap(); }

#ifdef _WIN32

// The mapping keeps the file open; both handles may be closed once the view
// is made.
std::error_code MappedFile::open(const std::string& path)
{
    unmap();
    if (holds_nul(path))
        return std::error_code(EINVAL, std::generic_category());
    std::wstring name;
    if (const std::error_code error = to_wide_path(path, name))
        return error;
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return last_windows_error();
    LARGE_INTEGER size{};
    std::error_code error = GetFileSizeEx(file, &size) ? std::error_code{} : last_windows_error();
    // Windows refuses to map a file of no bytes, so an empty one skips this step and succeeds with
    // nothing mapped.
    if (!error && size.QuadPart > 0) {
        const HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping == nullptr) {
            // Read at once, before the CloseHandle calls below can change the thread's last error.
            error = last_windows_error();
        } else {
            data_ = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
            if (data_ == nullptr)
                error = last_windows_error();
            else
                size_ = static_cast<size_t>(size.QuadPart);
            CloseHandle(mapping);
        }
    }
    CloseHandle(file);
    return error;
}

void MappedFile::unmap()
{
    if (data_ != nullptr)
        UnmapViewOfFile(data_);
    data_ = nullptr;
    size_ = 0;
}

#else

std::error_code MappedFile::open(const std::string& path)
{
    unmap();
    if (holds_nul(path))
        return std::error_code(EINVAL, std::generic_category());
    // Without O_NONBLOCK the open of a FIFO in a file's place would wait for
    // a writer for ever; as a device does, it maps to no bytes instead.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return std::error_code(errno, std::generic_category());
    struct stat status {};
    std::error_code error;
    if (::fstat(descriptor, &status) != 0) {
        error = std::error_code(errno, std::generic_category());
    } else if (status.st_size > 0) {
        void* data = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (data == MAP_FAILED) {
            error = std::error_code(errno, std::generic_category());
        } else {
            data_ = static_cast<const char*>(data);
            size_ = static_cast<size_t>(status.st_size);
        }
    }
    ::close(descriptor);
    return error;
}

void MappedFile::unmap()
{
    // munmap needs the length too, so size_ is cleared only after the call. A null pointer means
    // nothing is mapped, which lets unmap() run twice.
    if (data_ != nullptr)
        ::munmap(const_cast<char*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}

#endif

}  // namespace quillmere
