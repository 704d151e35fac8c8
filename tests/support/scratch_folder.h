// A fresh folder of its own for one test, below the system's temporary
// folder, removed with everything in it when the test is done, even where
// the test took away permissions inside it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillmere::testing {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The names in a folder, sorted; a temporary file left behind shows here.
std::vector<std::string> names_in(const std::filesystem::path& folder);

}  // namespace quillmere::testing
