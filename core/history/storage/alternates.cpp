/*
 * Walks git's lists of alternate object folders breadth first. object_folders keeps a queue of
 * folders with their depths, and listed_in supplies the folders that one list names. Each folder
 * goes into the result before its own list is read, so nearer folders come first.
 */
#include "history/storage/alternates.h"

#include "platform/utf8_path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace quillmere {

namespace {

namespace fs = std::filesystem;

// git stops following lists of alternates this many deep.
constexpr int deepest_list = 5;

std::vector<fs::path> listed_in(const fs::path& objects)
{
    std::vector<fs::path> folders;
    // Without such a file the stream starts out failed, so the loop never runs and the result is
    // empty.
    std::ifstream list(objects / "info" / "alternates", std::ios::binary);
    for (std::string line; std::getline(list, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line.front() == '#' || line.front() == '"')
            continue;
        const fs::path folder = path_of(line);
        folders.push_back(folder.is_absolute() ? folder : objects / folder);
    }
    return folders;
}

}  // namespace

std::vector<std::string> object_folders(const std::string& objects)
{
    std::vector<std::string> folders;
    std::vector<fs::path> seen;
    std::vector<std::pair<fs::path, int>> waiting{{path_of(objects), 0}};
    while (!waiting.empty()) {
        const auto [folder, depth] = waiting.front();
        waiting.erase(waiting.begin());
        std::error_code error;
        const fs::path canonical = fs::canonical(folder, error);
        // Comparing canonical paths ends circular lists even where links or ".." spell a folder
        // differently; a folder that does not exist fails to resolve and is skipped.
        if (error || std::find(seen.begin(), seen.end(), canonical) != seen.end())
            continue;
        seen.push_back(canonical);
        folders.push_back(utf8_of(folder));
        // Lists are read at depths 0 to 4, so a folder at depth 5 is still returned, but its own
        // list is not followed.
        if (depth < deepest_list) {
            for (const fs::path& listed : listed_in(folder))
                waiting.emplace_back(listed, depth + 1);
        }
    }
    return folders;
}

}  // namespace quillmere
