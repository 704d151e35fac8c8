/*
 * Starts the running binary again with its standard output on a pipe, and parses the two byte
 * counts the child prints there. The child's side is resident_high_water_mark, read from /proc,
 * and print_peak_memory, whose format must match the sscanf in measure_in_child.
 */
#include "peak_memory.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace quillmere::bench {

size_t resident_high_water_mark()
{
    // The kernel gives the value in kB; stoull skips the padding and stops at the unit, so "5120
    // kB" gives 5,242,880.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:"))
            return std::stoull(line.substr(6)) * 1024;
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

PeakMemory measure_in_child(const std::vector<std::string>& arguments)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);

    std::vector<std::string> words{"/proc/self/exe"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers refer into words, which must stay unchanged until the spawn.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next, since the read loop ends only when no process holds
    // one.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawned != 0) {
        ::close(pipe_ends[0]);
        throw std::runtime_error("cannot start the measuring child");
    }
    // Read to the end before waiting, because a child blocked on a full pipe would never exit.
    std::string output;
    char buffer[256];
    for (ssize_t count; (count = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(count));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    PeakMemory peak;
    // A signal, a nonzero exit code or output that does not begin with two numbers all count as
    // failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0
        || std::sscanf(output.c_str(), "%zu %zu", &peak.before, &peak.after) != 2)
        throw std::runtime_error("the measuring child failed");
    return peak;
}

void print_peak_memory(const PeakMemory& peak)
{
    std::printf("%zu %zu\n", peak.before, peak.after);
    std::fflush(stdout);
}

}  // namespace quillmere::bench
