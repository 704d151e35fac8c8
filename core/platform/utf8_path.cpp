/*
 * Copies the bytes unchanged through std::u8string, which tells std::filesystem that they are
 * UTF-8; nothing here checks them.
 */
#include "platform/utf8_path.h"

namespace quillmere {

std::filesystem::path path_of(std::string_view utf8) { return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())); }

std::string utf8_of(const std::u8string& text) { return std::string(text.begin(), text.end()); }

std::string utf8_of(const std::filesystem::path& path) { return utf8_of(path.generic_u8string()); }

}  // namespace quillmere
