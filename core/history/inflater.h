// One zlib stream, kept and reset between the objects of a pack so that its
// buffers are allocated once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct z_stream_s;

namespace quillmere {

class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    Inflater(Inflater&&) noexcept;

    // Starts a new stream.
    void reset();
    // Inflates from `input` into `output` after its first `filled` bytes,
    // moving `filled` on; gives the bytes of input used, and whether the
    // stream ended. Throws HistoryFailure on data that is no zlib stream.
    size_t inflate_some(std::string_view input, std::string& output, size_t& filled, bool& ended);

private:
    std::unique_ptr<z_stream_s> stream_;
};

}  // namespace quillmere
