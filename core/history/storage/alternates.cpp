#include "history/storage/alternates.h"

#include "history/storage/alternates_list.h"
#include "platform/mapped_file.h"
#include "platform/utf8_path.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace quillmere {

namespace {

namespace fs = std::filesystem;

// The repository's own list is 0 deep; git reads no list below this.
constexpr int deepest_list = 5;

// A folder's list of alternates, open while its entries are being read.
struct OpenList {
    fs::path folder;  // its real path, which relative entries start from
    int depth;
    MappedFile file;
    AlternatesList entries{{}};
};

// Mapped rather than read, so a list of any size is never copied; one that
// cannot be read lists nothing, as git takes it.
OpenList open_list(fs::path folder, int depth)
{
    OpenList list{std::move(folder), depth, {}};
    if (!list.file.open(utf8_of(list.folder / "info" / "alternates")))
        list.entries = AlternatesList(list.file.bytes());
    return list;
}

// The real path of the folder the entry leads to, if it leads to one. The
// real path comes first, as git finds it, part by part: an entry longer
// than the system takes in one call (4,096 bytes on Linux) may still have
// a real path it takes.
std::optional<fs::path> folder_named(const std::string& entry, const fs::path& base)
{
    const std::optional<fs::path> path = system_path_of(entry);
    if (!path)
        return std::nullopt;
    std::error_code error;
    fs::path real = fs::canonical(path->is_absolute() ? *path : base / *path, error);
    if (error || !fs::is_directory(real, error))
        return std::nullopt;
    return real;
}

fs::path real_path_of(const fs::path& folder)
{
    std::error_code error;
    fs::path real = fs::canonical(folder, error);
    return error ? folder : real;
}

}  // namespace

// Depth first, as git follows them, without recursion: `lists` holds the
// list of each folder on the way down that is not read to its end yet.
std::vector<std::string> object_folders(const std::string& objects)
{
    std::vector<std::string> folders{objects};
    const fs::path own = real_path_of(path_of(objects));
    std::unordered_set<std::string> reached{utf8_of(own)};
    std::vector<OpenList> lists;
    lists.reserve(deepest_list + 1);
    lists.push_back(open_list(own, 0));
    while (!lists.empty()) {
        const std::optional<std::string> entry = lists.back().entries.next();
        if (!entry) {
            lists.pop_back();
            continue;
        }
        std::optional<fs::path> folder = folder_named(*entry, lists.back().folder);
        if (!folder || !reached.insert(utf8_of(*folder)).second)
            continue;
        folders.push_back(utf8_of(*folder));
        const int depth = lists.back().depth + 1;
        if (depth <= deepest_list)
            lists.push_back(open_list(std::move(*folder), depth));
    }
    return folders;
}

}  // namespace quillmere
