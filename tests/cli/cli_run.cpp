#include "cli_run.h"

#include "support/file_bytes.h"
#include "support/host_differences.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace quillmere::testing {

namespace {

// A variable's name: what comes before its "=". Windows keeps a few
// variables whose names begin with "=" themselves.
template <class Text>
Text name_of(const Text& entry)
{
    return entry.substr(0, entry.find('=', 1));
}

// The tests' environment with `added` in place of the variables it names,
// from the entries "NAME=VALUE" of the tests' own.
template <class Text>
std::vector<Text> environment_with(std::vector<Text> entries, const std::vector<Text>& added)
{
    std::erase_if(entries, [&](const Text& entry) {
        return std::any_of(added.begin(), added.end(), [&](const Text& new_entry) {
            return name_of(new_entry) == name_of(entry);
        });
    });
    entries.insert(entries.begin(), added.begin(), added.end());
    return entries;
}

#ifdef _WIN32
// The block of variables that CreateProcessW takes: each entry ended by a
// NUL, and one more NUL at the end.
std::wstring environment_block(const Environment& added)
{
    std::vector<std::wstring> own, wide_added;
    wchar_t* const strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1)
        own.emplace_back(entry);
    FreeEnvironmentStringsW(strings);
    for (const std::string& entry : added)
        wide_added.push_back(path_of(entry).wstring());
    std::vector<std::wstring> entries = environment_with(std::move(own), wide_added);
    // Windows wants the block sorted by name, whatever the case.
    std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        return _wcsicmp(name_of(a).c_str(), name_of(b).c_str()) < 0;
    });
    std::wstring block;
    for (const std::wstring& entry : entries)
        block += entry + L'\0';
    return block + L'\0';
}

// One argument as the C runtime's command-line parser reads it back:
// quoted, with backslashes doubled only where a quote follows them.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

HANDLE inheritable_file(const fs::path& path)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
}

// Runs the program in `folder` with standard output and error going to files;
// gives its exit status, or -1 when it could not be started.
int run_program(const std::vector<std::string>& args, const fs::path& folder, const fs::path& out, const fs::path& err,
                User, const Environment& added)
{
    const HANDLE out_file = inheritable_file(out);
    const HANDLE err_file = inheritable_file(err);
    const int status = run_with_handles(args, folder, out_file, err_file, added);
    CloseHandle(out_file);
    CloseHandle(err_file);
    return status;
}
#else
int exit_status(pid_t pid)
{
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

// posix_spawn cannot change the user, so the child does each step itself;
// the output files are opened before, while the test may still write them.
int run_unprivileged(std::vector<char*>& argv, std::vector<char*>& envp, const fs::path& folder, const fs::path& out,
                     const fs::path& err)
{
    const int out_file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err_file = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = out_file < 0 || err_file < 0 ? -1 : ::fork();
    if (pid == 0) {
        // The supplementary groups go first: root's group 0 would otherwise
        // still open files that are writable by their group.
        const bool root = ::geteuid() == 0;
        if (::dup2(out_file, 1) < 0 || ::dup2(err_file, 2) < 0 || ::chdir(folder.c_str()) != 0 ||
            (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)))
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out_file);
    ::close(err_file);
    return pid < 0 ? -1 : exit_status(pid);
}

std::vector<std::string> own_environment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

// Pointers into `texts`, ended by a null one, as exec takes them.
std::vector<char*> pointers_to(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int run_program(std::vector<std::string> args, const fs::path& folder, const fs::path& out, const fs::path& err,
                User user, const Environment& added)
{
    std::vector<std::string> environment = environment_with(own_environment(), added);
    std::vector<char*> argv = pointers_to(args);
    std::vector<char*> envp = pointers_to(environment);
    if (user == User::unprivileged)
        return run_unprivileged(argv, envp, folder, out, err);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        status = exit_status(pid);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}
#endif

}  // namespace

#ifdef _WIN32
int run_with_handles(const std::vector<std::string>& args, const fs::path& folder, HANDLE out, HANDLE err,
                     const Environment& added)
{
    std::wstring command_line;
    for (const std::string& arg : args)
        command_line += (command_line.empty() ? L"" : L" ") + quoted(path_of(arg).wstring());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const fs::path program = path_of(args[0]);
    std::wstring environment = environment_block(added);
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), folder.c_str(), &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(status);
}
#endif

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string in_test_language(std::string_view english, std::string_view japanese)
{
    const char* language = std::getenv("QUILLMERE_TEST_LANGUAGE");
    return std::string(language && std::string_view(language) == "en" ? english : japanese);
}

std::string program_under_test()
{
    const char* installed = std::getenv("QUILLMERE_CLI_UNDER_TEST");
    return installed && *installed ? installed : QUILLMERE_CLI;
}

Result run_cli(std::vector<std::string> args, const fs::path& folder, User user, const Environment& added)
{
    args.insert(args.begin(), program_under_test());
    const fs::path out = folder / "stdout", err = folder / "stderr";
    Result result;
    result.status = run_program(args, folder, out, err, user, added);
    result.out = read_file(out);
    result.err = read_file(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

std::vector<std::string> messages(const std::string& out)
{
    static const std::regex stamp(R"(^\[\d\d:\d\d:\d\d\] )");
    std::vector<std::string> messages;
    for (const std::string& line : lines_of(out)) {
        EXPECT_TRUE(std::regex_search(line, stamp)) << line;
        messages.push_back(line.substr(11));
    }
    return messages;
}

}  // namespace quillmere::testing
