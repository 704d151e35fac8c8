// A lastmod text made ready for reading: stripped of white space at both ends,
// with a final upper-case Z standing for "+00:00". The replacement is kept
// virtual (the text is read through this view) so reading allocates nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmere {

class PreparedLastmod {
public:
    explicit PreparedLastmod(std::string_view text);

    std::size_t size() const { return body_.size() + (z_replaced_ ? utc_offset.size() : 0); }
    // The byte at `at` as 0..255, or -1 past the end (the text may hold NULs).
    int byte_at(std::size_t at) const
    {
        if (at < body_.size())
            return static_cast<unsigned char>(body_[at]);
        if (at < size())
            return static_cast<unsigned char>(utc_offset[at - body_.size()]);
        return -1;
    }
    // Bytes in the code point that begins at `at` (an ill-formed byte is one).
    std::size_t code_point_length_at(std::size_t at) const;
    std::string slice(std::size_t begin, std::size_t end) const;
    std::string to_string() const { return slice(0, size()); }

private:
    static constexpr std::string_view utc_offset = "+00:00";
    std::string_view body_;
    bool z_replaced_ = false;
};

}  // namespace quillmere
