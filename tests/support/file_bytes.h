// Whole files as bytes, for tests that build a site folder and read back
// what a run wrote.
#pragma once

#include <filesystem>
#include <string>

namespace quillmere::testing {

// The file's bytes, or an empty text when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Creates or empties the file and writes the bytes; throws when it cannot.
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace quillmere::testing
