// Starting quillmere-cli from a test, on every host: its exit status and
// what it wrote to standard output and error, and the log's messages
// without their time stamps.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillmere::testing {

struct Result {
    int status = -1;
    std::string out, err;
};

// Runs the program with `args` in `folder`, which also holds the two files
// its output goes through for a moment.
Result run_cli(std::vector<std::string> args, const std::filesystem::path& folder);

std::vector<std::string> lines_of(const std::string& text);

// Every line of standard output carries the time stamp; the messages come
// back alone, and a line without the stamp fails the test.
std::vector<std::string> messages(const std::string& out);

}  // namespace quillmere::testing
