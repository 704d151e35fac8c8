// A file mapped into memory for reading, whole, on a UTF-8 path: the system
// brings in the pages that are read and may drop them again, so a large
// file costs no more memory than the parts of it in use.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace quillmere {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    ~MappedFile();

    // Gives the system's error, or none; an empty file maps to no bytes.
    std::error_code open(const std::string& path);
    std::string_view bytes() const { return {data_, size_}; }

private:
    void unmap();

    const char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace quillmere
