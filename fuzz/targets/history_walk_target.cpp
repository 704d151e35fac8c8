// | input | a program of objects (history_program.h), written as a        |
// |       | repository whose history the walk reads for the paths it names |
#include "fuzz_checks.h"
#include "targets/fuzz_targets.h"
#include "targets/history_program.h"

#include "failure.h"
#include "history/git_handles.h"
#include "history/last_commits.h"
#include "history/path_tree.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace quillmere::fuzz {

namespace {

namespace fs = std::filesystem;

// One folder for the process, emptied and written again for each input, and
// removed when the process ends.
class Workspace {
public:
    Workspace()
        : path_(fs::temp_directory_path() / ("quillmere-history-fuzz-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(path_);
    }
    ~Workspace()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A fresh .git folder.
    fs::path git_folder()
    {
        const fs::path git = path_ / "repository" / ".git";
        fs::remove_all(path_ / "repository");
        fs::create_directories(git);
        return git;
    }
    // Each run's packs are named anew, so nothing read of an earlier run's
    // can be taken for them.
    std::string pack_name() { return "pack-" + std::to_string(runs_++); }

private:
    fs::path path_;
    unsigned long long runs_ = 0;
};

}  // namespace

void run_history_walk(std::string_view input)
{
    static Workspace workspace;
    const PlannedRepository plan = decode_history(input);
    const fs::path git_folder = workspace.git_folder();
    write_repository(plan, git_folder, workspace.pack_name());
    try {
        const git::Repository repository = open_repository(git_folder);
        const PathTree paths(plan.paths);
        const std::vector<std::optional<LastCommit>> commits = last_commits(repository.get(), paths);
        require(commits.size() == paths.size(), "not one answer for each path");
    } catch (const HistoryFailure& failure) {
        require_reason_line(failure.reason());
    }
}

}  // namespace quillmere::fuzz
