#include "xml/sitemap_file.h"

#include "platform/platform_file.h"
#include "platform/system_reason.h"
#include "xml/gzip.h"
#include "xml/xml_reader.h"

#include <algorithm>

namespace quillmere {

namespace {

constexpr size_t read_piece = size_t{1} << 16;

std::string too_large(const std::string& path)
{
    return "the sitemap is larger than " + std::to_string(max_sitemap_bytes >> 20) + " MiB: " + path;
}

// Up to one byte past the bound, so that a file of exactly the bound passes.
std::string read_bounded(const std::string& path)
{
    PlatformFile file;
    if (const std::error_code error = file.open_for_reading(path))
        throw ReadFailure(system_reason(error, path));
    std::string bytes;
    bytes.reserve(std::min(file.size_now(), max_sitemap_bytes) + 1);
    for (size_t count = 1; count > 0 && bytes.size() <= max_sitemap_bytes;) {
        const size_t filled = bytes.size();
        bytes.resize(std::min(filled + read_piece, max_sitemap_bytes + 1));
        count = 0;
        const std::error_code error = file.read_some(bytes.data() + filled, bytes.size() - filled, count);
        bytes.resize(filled + count);
        if (error)
            throw ReadFailure(system_reason(error, path));
    }
    if (bytes.size() > max_sitemap_bytes)
        throw ReadFailure(too_large(path));
    return bytes;
}

}  // namespace

SitemapFile read_sitemap_file(const std::string& path)
{
    std::string bytes = read_bounded(path);
    const bool compressed = starts_gzip(bytes);
    if (compressed)
        bytes = gunzip(bytes, max_sitemap_bytes, path);
    SitemapDocument document = parse_document(bytes);
    return {std::move(document), std::move(bytes), compressed};
}

}  // namespace quillmere
