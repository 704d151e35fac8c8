/*
 * Reads a file into memory within the limit, inflates it if it begins as gzip, and parses the
 * result into a document returned together with those bytes. The limit holds for the file's own
 * bytes and again for what they inflate to.
 */
#include "xml/sitemap_file.h"

#include "platform/platform_file.h"
#include "platform/system_reason.h"
#include "text/byte_count.h"
#include "xml/gzip.h"
#include "xml/xml_reader.h"

#include <algorithm>

namespace quillmere {

namespace {

constexpr size_t read_piece = size_t{1} << 16;

// Up to one byte past the bound, so that a file of exactly the bound passes.
std::string read_bounded(const std::string& path, size_t limit)
{
    PlatformFile file;
    if (const std::error_code error = file.open_for_reading(path))
        throw ReadFailure(system_reason(error, path));
    std::string bytes;
    bytes.reserve(std::min(file.size_now(), limit) + 1);
    // count starts at 1 only to enter the loop, which ends on a read of nothing or once the limit
    // is passed. With a limit of 100 the string never grows beyond 101 bytes.
    for (size_t count = 1; count > 0 && bytes.size() <= limit;) {
        const size_t filled = bytes.size();
        bytes.resize(std::min(filled + read_piece, limit + 1));
        count = 0;
        const std::error_code error = file.read_some(bytes.data() + filled, bytes.size() - filled, count);
        bytes.resize(filled + count);
        if (error)
            throw ReadFailure(system_reason(error, path));
    }
    if (bytes.size() > limit)
        throw ReadFailure("the sitemap is larger than " + byte_count_text(limit) + ": " + path);
    return bytes;
}

}  // namespace

SitemapFile read_sitemap_file(const std::string& path, size_t limit)
{
    std::string bytes = read_bounded(path, limit);
    const bool compressed = starts_gzip(bytes);
    if (compressed)
        bytes = gunzip(bytes, limit, path);
    // Parsed first, because the return moves bytes away.
    SitemapDocument document = parse_document(bytes);
    return {std::move(document), std::move(bytes), compressed};
}

}  // namespace quillmere
