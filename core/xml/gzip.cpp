#include "xml/gzip.h"

#include "text/byte_count.h"
#include "xml/xml_reader.h"
#include "xml/xml_writer.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace quillmere {

namespace {

constexpr size_t buffer_size = size_t{1} << 16;
// zlib's window bits for a gzip wrapper rather than a zlib one.
constexpr int gzip_window = 15 + 16;


// zlib counts its input in unsigned ints; a longer stream is fed in turns.
uInt next_piece(std::string_view rest) { return static_cast<uInt>(std::min<size_t>(rest.size(), UINT_MAX)); }

class GzipReader {
public:
    explicit GzipReader(const std::string& path) : path_(path)
    {
        if (inflateInit2(&stream_, gzip_window) != Z_OK)
            throw ReadFailure("out of memory");
    }
    ~GzipReader() { inflateEnd(&stream_); }
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // gzip -d reads member after member; a file of several is one document.
    std::string read_all(std::string_view compressed, size_t limit)
    {
        std::string out;
        while (!compressed.empty()) {
            read_member(compressed, out, limit);
            inflateReset(&stream_);
        }
        return out;
    }

private:
    void read_member(std::string_view& compressed, std::string& out, size_t limit)
    {
        for (;;) {
            // One byte of room past the limit tells a stream of exactly
            // `limit` bytes from a longer one.
            const size_t filled = out.size();
            out.resize(std::min(limit + 1, filled + buffer_size));
            stream_.next_out = reinterpret_cast<Bytef*>(out.data() + filled);
            stream_.avail_out = static_cast<uInt>(out.size() - filled);
            stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
            stream_.avail_in = next_piece(compressed);
            const uInt offered = stream_.avail_in;
            const int status = inflate(&stream_, Z_NO_FLUSH);
            compressed.remove_prefix(offered - stream_.avail_in);
            out.resize(out.size() - stream_.avail_out);
            if (out.size() > limit)
                throw ReadFailure("the compressed sitemap inflates to more than " + byte_count_text(limit) + ": " + path_);
            if (status == Z_STREAM_END)
                return;
            if (status == Z_BUF_ERROR && compressed.empty())
                throw ReadFailure("the compressed sitemap is cut short: " + path_);
            if (status != Z_OK && status != Z_BUF_ERROR)
                throw ReadFailure(std::string("the compressed sitemap is damaged (") +
                                  (stream_.msg ? stream_.msg : "zlib error " + std::to_string(status)) + "): " + path_);
        }
    }

    const std::string& path_;
    z_stream stream_{};
};

}  // namespace

bool starts_gzip(std::string_view bytes) { return bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b'; }

std::string gunzip(std::string_view compressed, size_t limit, const std::string& path)
{
    return GzipReader(path).read_all(compressed, limit);
}

GzipSink::GzipSink(ByteSink& out)
    : out_(out), stream_(std::make_unique<z_stream>()), header_(std::make_unique<gz_header>()), buffer_(buffer_size, '\0')
{
    if (deflateInit2(stream_.get(), Z_BEST_COMPRESSION, Z_DEFLATED, gzip_window, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw WriteFailure("out of memory");
    // No name and no time, and "unknown" for the system, whatever zlib was
    // built for: the same document gives the same bytes on every host.
    header_->os = 255;
    deflateSetHeader(stream_.get(), header_.get());
}

GzipSink::~GzipSink() { deflateEnd(stream_.get()); }

void GzipSink::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const size_t piece = next_piece(bytes);
        deflate_into_out(bytes.substr(0, piece), Z_NO_FLUSH);
        bytes.remove_prefix(piece);
    }
}

void GzipSink::finish() { deflate_into_out({}, Z_FINISH); }

void GzipSink::deflate_into_out(std::string_view bytes, int flush)
{
    stream_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_->avail_in = static_cast<uInt>(bytes.size());
    int status;
    do {
        stream_->next_out = reinterpret_cast<Bytef*>(buffer_.data());
        stream_->avail_out = static_cast<uInt>(buffer_.size());
        status = deflate(stream_.get(), flush);
        if (status == Z_STREAM_ERROR)
            throw WriteFailure("cannot compress the sitemap");
        out_.write(std::string_view(buffer_.data(), buffer_.size() - stream_->avail_out));
    } while (stream_->avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

}  // namespace quillmere
