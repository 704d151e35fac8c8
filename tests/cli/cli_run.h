// Starting quillmere-cli from a test, on every host: its exit status and
// what it wrote to standard output and error, and the log's messages
// without their time stamps.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::testing {

struct Result {
    int status = -1;
    std::string out, err;
};

// Root may write any file whatever its permissions; a test of what they
// refuse runs the program as an unprivileged user instead (POSIX only:
// Windows refuses a read-only file to everyone).
enum class User { as_is, unprivileged };

// Variables "NAME=VALUE" that the program gets on top of the tests' own
// environment, each in place of one of the same name.
using Environment = std::vector<std::string>;

// Runs the program with `args` in `folder`, which also holds the two files
// its output goes through for a moment.
Result run_cli(std::vector<std::string> args, const std::filesystem::path& folder, User user = User::as_is,
               const Environment& added = {});

#ifdef _WIN32
// Runs the program named by args[0] (UTF-8) in `folder` with its outputs on
// the two inheritable handles; gives its exit status, or -1 when it could
// not be started.
int run_with_handles(const std::vector<std::string>& args, const std::filesystem::path& folder, HANDLE out,
                     HANDLE err, const Environment& added = {});
#endif

// The program built beside the tests, or the one that the environment
// variable QUILLMERE_CLI_UNDER_TEST names: an installed copy.
std::string program_under_test();

std::vector<std::string> lines_of(const std::string& text);

// The program's own texts (help, usage errors, refusals, warning) in the
// language that CTest runs the tests in, QUILLMERE_TEST_LANGUAGE: "en" with
// the program's locale English, Japanese otherwise. The run's log lines and
// notices read the same in both.
std::string in_test_language(std::string_view english, std::string_view japanese);

// The help's first line, as each language writes it.
inline constexpr std::string_view english_usage_line =
    "Usage: quillmere-cli [--check | --output PATH] [--times files|git] [--] SITEMAP FOLDER\n";
inline constexpr std::string_view japanese_usage_line =
    "使用法: quillmere-cli [--check | --output PATH] [--times files|git] [--] SITEMAP FOLDER\n";

// Every line of standard output carries the time stamp; the messages come
// back alone, and a line without the stamp fails the test.
std::vector<std::string> messages(const std::string& out);

}  // namespace quillmere::testing
