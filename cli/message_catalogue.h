// A compiled message catalogue (GNU gettext's .mo format, as msgfmt writes
// it): the translation of each text, looked up by the text as written in
// the code.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quillmere::cli {

class MessageCatalogue {
public:
    // The catalogue's bytes, little-endian, which stay where they are while
    // the catalogue is used. Bytes that are not such a catalogue, or entries
    // that point past its end, translate nothing.
    explicit MessageCatalogue(std::span<const unsigned char> bytes);

    std::optional<std::string_view> translation_of(std::string_view text) const;

private:
    std::uint32_t word_at(std::size_t offset) const;
    std::optional<std::string_view> string_at(std::size_t table, std::uint32_t index) const;

    std::span<const unsigned char> bytes_;
    std::uint32_t count_ = 0;
    std::uint32_t originals_ = 0, translations_ = 0;
};

}  // namespace quillmere::cli
