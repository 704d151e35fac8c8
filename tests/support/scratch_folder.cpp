/*
 * Creates a uniquely named folder for each ScratchFolder and deletes it with the object.
 * Permissions matter at both ends: they are opened after creation, and again before removal, since
 * a folder that cannot be read cannot be emptied.
 */
#include "support/scratch_folder.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace quillmere::testing {

namespace {

constexpr fs::perms open_folder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;

// Tests that give up root in a child need to reach the folder as another user.
void make_open_folder(const fs::path& folder)
{
    // create_directory returns false for a folder that is already there, so a leftover is never
    // shared.
    if (!fs::create_directory(folder))
        throw std::runtime_error("scratch folder already exists: " + folder.string());
    fs::permissions(folder, open_folder);
}

}  // namespace

ScratchFolder::ScratchFolder()
{
    // Unique across processes (CTest runs tests side by side) and within one.
    static const auto process_key = std::random_device{}();
    static std::atomic<unsigned> count{0};
    path_ = fs::temp_directory_path() /
            ("quillmere-test-" + std::to_string(process_key) + "-" + std::to_string(count++));
    make_open_folder(path_);
}

ScratchFolder::~ScratchFolder()
{
    // A destructor must not throw, so the calls below report into this and carry on.
    std::error_code ignored;
    fs::permissions(path_, open_folder, ignored);
    for (auto item = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ignored);
         item != fs::recursive_directory_iterator(); item.increment(ignored)) {
        // The iterator enters a folder on the next increment, so its permissions are restored just
        // before. Links are left out because the change would reach their targets.
        if (item->is_directory(ignored) && !item->is_symlink(ignored))
            fs::permissions(item->path(), open_folder, ignored);
    }
    fs::remove_all(path_, ignored);
}

std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    // Directory iteration has no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quillmere::testing
