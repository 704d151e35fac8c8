// Storage for all character data of one document: texts are appended into
// large chunks that never move, so a stored text stays where it is for the
// document's lifetime and a view of it never dangles.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace quillmere {

// Packed to twelve bytes: a document holds two spans in every element, and
// the padding would otherwise make up a sixth of the tree's size.
#pragma pack(push, 4)
struct TextSpan {
    const char* data = nullptr;
    uint32_t length = 0;

    std::string_view view() const { return {data, length}; }
};
#pragma pack(pop)

class TextArena {
public:
    // Appends a piece to `span`, which must be the span most recently grown
    // or stored, so that its bytes end where the arena's free room begins.
    // Returns false when the text would exceed the span's length limit.
    bool extend(TextSpan& span, std::string_view piece)
    {
        // The usual case, a short piece that fits the current chunk, stays
        // inline: the reader extends a text once for every piece the parser
        // hands over.
        if (piece.size() > room_ || piece.size() > std::numeric_limits<uint32_t>::max() - span.length)
            return extend_elsewhere(span, piece);
        append_here(span, piece);
        return true;
    }

    // Stores a whole text as a new span.
    bool store(TextSpan& span, std::string_view text);

private:
    // Puts the piece at the free end of the current chunk, which has room.
    void append_here(TextSpan& span, std::string_view piece)
    {
        if (span.length == 0)
            span.data = free_;
        if (!piece.empty())
            std::memcpy(free_, piece.data(), piece.size());
        free_ += piece.size();
        room_ -= piece.size();
        span.length += static_cast<uint32_t>(piece.size());
    }

    bool extend_elsewhere(TextSpan& span, std::string_view piece);
    void start_chunk(size_t at_least);

    std::vector<std::unique_ptr<char[]>> chunks_;
    char* free_ = nullptr;
    size_t room_ = 0;
};

}  // namespace quillmere
