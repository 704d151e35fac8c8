// Whether a name read from a file could be read back from the UTF-8 copy.
// The XML parser's tables for ISO-8859-1 and UTF-16 take a few Latin-1
// characters for letters that its UTF-8 tables refuse in names (ª, µ and º),
// so a name from such a file is put through the parser once more as UTF-8.
#pragma once

#include <expat.h>

#include <string_view>

namespace quillmere {

class Utf8NameCheck {
public:
    Utf8NameCheck();
    Utf8NameCheck(const Utf8NameCheck&) = delete;
    Utf8NameCheck& operator=(const Utf8NameCheck&) = delete;
    ~Utf8NameCheck();

    // `name` is UTF-8, as the parser handed it over. Throws std::bad_alloc
    // when the parser cannot be had.
    bool accepts(std::string_view name);

private:
    XML_Parser parser_ = nullptr;
};

}  // namespace quillmere
