/*
 * Reads and writes whole files in binary mode, so that line ends reach the disk and come back
 * unchanged.
 */
#include "support/file_bytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillmere::testing {

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Closing flushes what is still buffered, so a write that fails late is seen by the check
    // below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

}  // namespace quillmere::testing
