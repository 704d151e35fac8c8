// Standard output and error for the program's UTF-8 texts: the bytes as they
// are into a file or a pipe, on every system; into a Windows console as
// UTF-16, which it shows whatever its code page, Japanese and emoji included.
#pragma once

#include <cstdio>
#include <string_view>
#include <system_error>

namespace quillmere::cli {

// Once, before the first write: on Windows the C library would otherwise
// turn each "\n" into "\r\n", so redirected output is LF there as well.
void prepare_console();

// The stream's error where not every byte went out; log lines and notices
// ignore it, the document on standard output does not.
std::error_code write(std::FILE* stream, std::string_view utf8);

}  // namespace quillmere::cli
