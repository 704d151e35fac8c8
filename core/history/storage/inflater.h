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

    enum class Step { more, ended, broken };

    // Starts a new stream.
    void reset();
    // Inflates from `input` into `output` after its first `filled` bytes, up
    // to its size, moving `filled` on and `input` past the bytes used; broken
    // where the input is no zlib stream.
    Step inflate_some(std::string_view& input, std::string& output, size_t& filled);

private:
    std::unique_ptr<z_stream_s> stream_;
};

}  // namespace quillmere
