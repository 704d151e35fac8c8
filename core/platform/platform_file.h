// The few file operations the document needs, on UTF-8 paths, with the
// system's error kept for the reason: open and read in binary, create a new
// file exclusively, take over an existing file's place, write, close, remove
// and replace one file by another.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace quillmere {

// The system's calls end a path at its first NUL, so such a path would reach
// another file; every call on a path refuses it first.
bool holds_nul(std::string_view path);

// An open file descriptor, closed when dropped. Each operation gives the
// system's error, in the category of the call that failed, or none.
class PlatformFile {
public:
    PlatformFile() = default;
    PlatformFile(PlatformFile&& other) noexcept;
    PlatformFile& operator=(PlatformFile&& other) noexcept;
    ~PlatformFile();

    std::error_code open_for_reading(const std::string& path);
    // Fails with "file exists" rather than touch an existing file. A new file
    // gets the permissions of any newly created file.
    std::error_code create_new(const std::string& path);

    // For a new file that is to replace the one at `path`: the system's
    // refusal where this process may not write that file; nothing where no
    // file is there. On POSIX systems the new file gets that file's
    // permissions; on Windows it has the folder's, as any file put there.
    std::error_code take_over_from(const std::string& path);

    std::error_code read_some(char* into, size_t size, size_t& count);
    // The size the file has now, or 0 where the system cannot tell.
    size_t size_now() const;
    std::error_code write_all(std::string_view bytes);
    std::error_code close();

private:
    int descriptor_ = -1;
};

std::error_code remove_file(const std::string& path);
// Puts `from` in the place of `to` in one step, replacing a file there.
std::error_code replace_file(const std::string& from, const std::string& to);

}  // namespace quillmere
