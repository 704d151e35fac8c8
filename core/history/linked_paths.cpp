// std::filesystem::canonical follows links the same way but keeps no trace
// of the links it passed, so the walk is written out here: a link's target
// is read relative to the link's folder (or from the root when absolute),
// and its parts go before the parts still to walk, so ".." after a link
// leaves the folder the link led to rather than the link's own.
#include "history/linked_paths.h"

#include <algorithm>
#include <system_error>

namespace quillmere {

namespace {

namespace fs = std::filesystem;

// The parts still to walk, the next at the back.
using Parts = std::vector<fs::path>;

void put_before(Parts& parts, const fs::path& path)
{
    const size_t end = parts.size();
    for (const fs::path& part : path.relative_path())
        parts.push_back(part);
    std::reverse(parts.begin() + static_cast<std::ptrdiff_t>(end), parts.end());
}

fs::path link_target(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)))
        return {};
    fs::path target = fs::read_symlink(path, error);
    return error ? fs::path() : target;
}

}  // namespace

std::optional<LinkedPath> follow_links(const fs::path& root, std::string_view below)
{
    LinkedPath linked;
    fs::path at = root;
    Parts parts;
    put_before(parts, fs::path(std::u8string(below.begin(), below.end())));
    while (!parts.empty()) {
        const fs::path part = std::move(parts.back());
        parts.pop_back();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            at = at.parent_path();
            continue;
        }
        fs::path next = at / part;
        const fs::path target = link_target(next);
        if (target.empty()) {
            at = std::move(next);
            continue;
        }
        if (linked.links.size() == most_links_followed)
            return std::nullopt;
        linked.links.push_back(std::move(next));
        if (target.is_absolute())
            at = target.root_path();
        put_before(parts, target);
    }
    std::error_code error;
    if (!fs::exists(fs::symlink_status(at, error)))
        return std::nullopt;
    linked.target = std::move(at);
    return linked;
}

}  // namespace quillmere
