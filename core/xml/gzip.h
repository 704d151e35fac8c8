// The gzip form a sitemap may be published in (sitemap.xml.gz), through
// zlib: telling it by its first bytes, inflating it within a bound, and a
// sink that compresses what is written through it.
#pragma once

#include "xml/xml_output.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct z_stream_s;
struct gz_header_s;

namespace quillmere {

// Whether the bytes begin with gzip's magic number.
bool starts_gzip(std::string_view bytes);

// The whole inflated content of one or more gzip members, as gzip -d gives
// it. Throws ReadFailure naming `path` where the stream is damaged or cut
// short, or where it inflates past `limit` bytes.
std::string gunzip(std::string_view compressed, size_t limit, const std::string& path);

// Compresses into `out` as one gzip member with no name and no time in its
// header, so that the same document always gives the same bytes.
class GzipSink : public ByteSink {
public:
    explicit GzipSink(ByteSink& out);
    ~GzipSink() override;
    GzipSink(const GzipSink&) = delete;
    GzipSink& operator=(const GzipSink&) = delete;

    void write(std::string_view bytes) override;
    // Writes the rest of the stream and its trailer; nothing may follow.
    void finish();

private:
    void deflate_into_out(std::string_view bytes, int flush);

    ByteSink& out_;
    std::unique_ptr<z_stream_s> stream_;
    // zlib reads it when it writes the header, at the first deflate.
    std::unique_ptr<gz_header_s> header_;
    std::string buffer_;
};

}  // namespace quillmere
