#include "message_catalogue.h"

namespace quillmere::cli {

namespace {

constexpr std::uint32_t magic = 0x950412de;

// The header: magic, revision, number of strings, and the offsets of the
// tables of original and translated strings.
constexpr std::size_t header_size = 5 * 4;

}  // namespace

MessageCatalogue::MessageCatalogue(std::span<const unsigned char> bytes) : bytes_(bytes)
{
    if (bytes_.size() < header_size || word_at(0) != magic)
        return;
    count_ = word_at(8);
    originals_ = word_at(12);
    translations_ = word_at(16);
}

std::uint32_t MessageCatalogue::word_at(std::size_t offset) const
{
    if (offset > bytes_.size() || bytes_.size() - offset < 4)
        return 0;
    const unsigned char* p = bytes_.data() + offset;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Each table entry is the string's length and its offset.
std::optional<std::string_view> MessageCatalogue::string_at(std::size_t table, std::uint32_t index) const
{
    const std::size_t entry = table + std::size_t(index) * 8;
    if (entry > bytes_.size() || bytes_.size() - entry < 8)
        return std::nullopt;
    const std::uint32_t length = word_at(entry), offset = word_at(entry + 4);
    if (offset > bytes_.size() || bytes_.size() - offset < length)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + offset, length);
}

// A catalogue of a program's own texts holds a few dozen of them: a look at
// each is as quick as a search through the sorted table or its hash table.
std::optional<std::string_view> MessageCatalogue::translation_of(std::string_view text) const
{
    for (std::uint32_t i = 0; i < count_; ++i) {
        if (string_at(originals_, i) == text)
            return string_at(translations_, i);
    }
    return std::nullopt;
}

}  // namespace quillmere::cli
