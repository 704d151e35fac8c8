/*
 * Inflates a zlib stream piece by piece: inflate_some points zlib at the caller's buffers, while
 * the state in stream_ carries over from call to call until reset.
 */
#include "history/inflater.h"

#include "failure.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace quillmere {

Inflater::Inflater() : stream_(std::make_unique<z_stream_s>())
{
    if (inflateInit(stream_.get()) != Z_OK)
        throw HistoryFailure("cannot start zlib to read the history's pack");
}

Inflater::~Inflater()
{
    // Null after a move, when the other Inflater ends the stream.
    if (stream_)
        inflateEnd(stream_.get());
}

Inflater::Inflater(Inflater&&) noexcept = default;

void Inflater::reset()
{
    if (inflateReset(stream_.get()) != Z_OK)
        throw HistoryFailure("cannot start zlib to read the history's pack");
}

size_t Inflater::inflate_some(std::string_view input, std::string& output, size_t& filled, bool& ended)
{
    z_stream_s& stream = *stream_;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    // zlib counts in uInt, so a longer input is taken only in part, which the returned count
    // shows.
    stream.avail_in = static_cast<uInt>(std::min<size_t>(input.size(), UINT_MAX));
    stream.next_out = reinterpret_cast<Bytef*>(output.data() + filled);
    stream.avail_out = static_cast<uInt>(std::min<size_t>(output.size() - filled, UINT_MAX));
    const uInt room = stream.avail_out;
    // All the output fits: zlib then writes it straight into place rather
    // than also keeping it in its window.
    const int result = inflate(&stream, Z_FINISH);
    // Under Z_FINISH, Z_BUF_ERROR means that input or room ran out before the stream's end, so a
    // further call can go on.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
        throw HistoryFailure("cannot inflate an object of the history's pack");
    ended = result == Z_STREAM_END;
    filled += room - stream.avail_out;
    return input.size() - stream.avail_in;
}

}  // namespace quillmere
