#include "lastmod/prepared_lastmod.h"

#include "text/code_point.h"
#include "text/white_space.h"

namespace quillmere {

PreparedLastmod::PreparedLastmod(std::string_view text) : body_(strip(text))
{
    if (!body_.empty() && body_.back() == 'Z') {
        body_.remove_suffix(1);
        z_replaced_ = true;
    }
}

std::size_t PreparedLastmod::code_point_length_at(std::size_t at) const
{
    // The replacement is ASCII, so a longer code point lies wholly in the body.
    return at < body_.size() ? code_point_at(body_, at).length : 1;
}

std::string PreparedLastmod::slice(std::size_t begin, std::size_t end) const
{
    std::string text;
    text.reserve(end - begin);
    for (std::size_t at = begin; at < end; ++at)
        text.push_back(static_cast<char>(byte_at(at)));
    return text;
}

}  // namespace quillmere
