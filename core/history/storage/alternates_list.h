// The entries of one objects/info/alternates file, split and unquoted as
// git 2.39 reads them (alternates.h gives the grammar). Read from the bytes
// one entry at a time, so a list of any size costs no more memory than its
// longest entry, and no entry more than longest_alternate.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {

// Longer than any path a system opens (Windows' limit is 32,767
// characters): an entry longer than this is passed over unread.
inline constexpr size_t longest_alternate = 32 << 10;

class AlternatesList {
public:
    explicit AlternatesList(std::string_view bytes);

    // The next entry that names a path, or none at the end of the list.
    std::optional<std::string> next();

private:
    std::string_view rest_;
};

}  // namespace quillmere
