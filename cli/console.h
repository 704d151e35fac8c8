// Standard output and error for the program's UTF-8 texts: the bytes as they
// are into a file or a pipe, on every system; into a Windows console as
// UTF-16, which it shows whatever its code page, Japanese and emoji included.
#pragma once

#include <cstdio>
#include <string_view>

namespace quillmere::cli {

// Once, before the first write: on Windows the C library would otherwise
// turn each "\n" into "\r\n", so redirected output is LF there as well.
void prepare_console();

void write(std::FILE* stream, std::string_view utf8);

}  // namespace quillmere::cli
