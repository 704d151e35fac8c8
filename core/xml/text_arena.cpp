#include "xml/text_arena.h"

#include <algorithm>
#include <limits>

namespace quillmere {

namespace {

constexpr size_t chunk_size = size_t{1} << 16;

}  // namespace

void TextArena::start_chunk(size_t at_least)
{
    const size_t size = std::max(chunk_size, at_least);
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    free_ = chunks_.back().get();
    room_ = size;
}

bool TextArena::extend_elsewhere(TextSpan& span, std::string_view piece)
{
    if (piece.size() > std::numeric_limits<uint32_t>::max() - span.length)
        return false;
    if (piece.size() > room_) {
        // The span grows past its chunk: it moves, whole, to a new one twice
        // its size, so a long text is copied only a few times. Only the span
        // being built can move, and no view of it exists yet. A chunk that
        // held nothing but this span is let go.
        const std::string_view so_far = span.view();
        const bool sole_occupant = !so_far.empty() && so_far.data() == chunks_.back().get();
        std::unique_ptr<char[]> left = sole_occupant ? std::move(chunks_.back()) : nullptr;
        if (sole_occupant)
            chunks_.pop_back();
        start_chunk(2 * (so_far.size() + piece.size()));
        span = TextSpan{};
        append_here(span, so_far);
    }
    append_here(span, piece);
    return true;
}

bool TextArena::store(TextSpan& span, std::string_view text)
{
    span = TextSpan{};
    return extend(span, text);
}

}  // namespace quillmere
