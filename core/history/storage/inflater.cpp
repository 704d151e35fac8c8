/*
 * Wraps a zlib stream that inflates in steps into a buffer the caller has sized. Each inflate_some
 * call hands zlib what remains of both views and then moves the caller's positions by what was
 * used, so the caller repeats it until the stream ends.
 */
#include "history/storage/inflater.h"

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
    if (stream_)
        inflateEnd(stream_.get());
}

// zlib's state points back to its z_stream, so the stream lives on the heap and keeps its address
// when the owner moves; the source is left null, which the destructor checks for.
Inflater::Inflater(Inflater&&) noexcept = default;

void Inflater::reset()
{
    if (inflateReset(stream_.get()) != Z_OK)
        throw HistoryFailure("cannot start zlib to read the history's pack");
}

Inflater::Step Inflater::inflate_some(std::string_view& input, std::string& output, size_t& filled)
{
    z_stream_s& stream = *stream_;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(input.size(), UINT_MAX));
    stream.next_out = reinterpret_cast<Bytef*>(output.data() + filled);
    stream.avail_out = static_cast<uInt>(std::min<size_t>(output.size() - filled, UINT_MAX));
    const uInt in_before = stream.avail_in, out_before = stream.avail_out;
    // Where all the output fits, zlib writes it straight into place rather
    // than also keeping it in its window.
    const int result = inflate(&stream, Z_FINISH);
    input.remove_prefix(in_before - stream.avail_in);
    filled += out_before - stream.avail_out;
    if (result == Z_STREAM_END)
        return Step::ended;
    // Z_BUF_ERROR only means that input or output ran out, so a caller must itself notice a step
    // that moves neither.
    return result == Z_OK || result == Z_BUF_ERROR ? Step::more : Step::broken;
}

}  // namespace quillmere
