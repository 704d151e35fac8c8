// The few file operations the document needs, on UTF-8 paths, with the
// system's error number kept for the reason: open and read in binary, create
// a new file exclusively, write, close, remove and replace one file by another.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmere {

// An open file descriptor, closed when dropped. Each operation returns the
// system's error number, or 0 on success.
class PlatformFile {
public:
    PlatformFile() = default;
    PlatformFile(PlatformFile&& other) noexcept;
    PlatformFile& operator=(PlatformFile&& other) noexcept;
    ~PlatformFile();

    int open_for_reading(const std::string& path);
    // Fails with "file exists" rather than touch an existing file. A new file
    // gets the permissions of any newly created file.
    int create_new(const std::string& path);

    int read_some(char* into, size_t size, size_t& count);
    // The size the file has now, or 0 where the system cannot tell.
    size_t size_now() const;
    int write_all(std::string_view bytes);
    int close();

private:
    int descriptor_ = -1;
};

int remove_file(const std::string& path);
// Puts `from` in the place of `to` in one step, replacing a file there.
int replace_file(const std::string& from, const std::string& to);

}  // namespace quillmere
